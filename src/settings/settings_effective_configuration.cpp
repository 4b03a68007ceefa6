// The maximum stroke width rule and the four lookups.
#include "settings/settings_effective_configuration.hpp"

#include <algorithm>

#include "settings/settings_numbers.hpp"

namespace vellumio {

EffectiveConfiguration effective_configuration_of(const nlohmann::json& settings) {
  EffectiveConfiguration config;
  if (!settings.is_object()) return config;
  auto it = settings.find(kMaxStrokeWidthKey);
  if (it == settings.end()) return config;
  if (auto stored = settings_numbers::non_negative(*it)) {
    config.max_stroke_width =
        std::clamp(settings_numbers::low_32_bits(*stored), kMaxStrokeWidthMin, kMaxStrokeWidthMax);
  }
  return config;
}

std::string allowed_tool_or_pen(const std::string& candidate,
                                const EffectiveConfiguration& config) {
  bool known = std::find(config.tools.begin(), config.tools.end(), candidate) != config.tools.end();
  return known ? candidate : "pen";
}

std::uint32_t allowed_color_index(std::uint32_t candidate, const EffectiveConfiguration& config) {
  const auto& list = config.color_indices;
  return std::find(list.begin(), list.end(), candidate) != list.end() ? candidate : list.front();
}

std::uint32_t allowed_width_index(std::uint32_t candidate, const EffectiveConfiguration& config) {
  const auto& list = config.width_indices;
  return std::find(list.begin(), list.end(), candidate) != list.end() ? candidate : list.front();
}

std::string allowed_language_or_auto(const std::string& candidate,
                                     const EffectiveConfiguration& config) {
  if (candidate.empty() || candidate == "auto") return "auto";
  const auto& list = config.languages;
  return std::find(list.begin(), list.end(), candidate) != list.end() ? candidate : "auto";
}

}  // namespace vellumio
