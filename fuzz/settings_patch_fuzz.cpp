// A settings patch as a page sends it (set_settings' newSettings), applied to
// the defaults by the patch rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "settings/settings_effective_configuration.hpp"
#include "settings/settings_json.hpp"
#include "settings/settings_patch.hpp"
#include "settings/settings_store.hpp"

using namespace vellumio;
using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  json patch = json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (patch.is_discarded()) return 0;

  json settings = default_settings();
  const EffectiveConfiguration config = effective_configuration_of(settings);
  apply_settings_patch(settings, patch, config);

  // The same patch with the same limits changes nothing more.
  json twice = settings;
  apply_settings_patch(twice, patch, config);
  if (twice != settings) std::abort();

  // The result is still a settings object the store can write and read back.
  if (!settings.is_object()) std::abort();
  auto written = write_settings_text(settings);
  if (!written) std::abort();
  auto again = parse_settings_text(written.value());
  if (!again || again.value() != settings) std::abort();

  const EffectiveConfiguration after = effective_configuration_of(settings);
  if (after.max_stroke_width < kMaxStrokeWidthMin || after.max_stroke_width > kMaxStrokeWidthMax) {
    std::abort();
  }
  return 0;
}
