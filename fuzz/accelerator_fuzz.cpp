// Shortcut texts from settings.json or a page ("CmdOrCtrl+Shift+D") read as
// keysym and modifier mask.
#include <X11/X.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gtk/accelerator_keys.hpp"

using vellumio::platform::gtk::parse_accelerator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = parse_accelerator(text);

  // Case never matters: the upper-case spelling reads the same.
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  auto parsed_upper = parse_accelerator(upper);
  if (parsed.ok() != parsed_upper.ok()) std::abort();
  if (!parsed) {
    if (parsed.error().empty()) std::abort();
    return 0;
  }
  if (!(parsed.value() == parsed_upper.value())) std::abort();

  constexpr unsigned int kKnown = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
  if ((parsed.value().modifiers & ~kKnown) != 0 || parsed.value().keysym == 0) std::abort();
  return 0;
}
