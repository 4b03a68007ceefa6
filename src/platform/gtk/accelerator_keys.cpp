// Accelerator combinations read as keysym + modifier mask.
#include "platform/gtk/accelerator_keys.hpp"

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vellumio::platform::gtk {
namespace {

// The X keysym of each named key of platform/accelerator.
struct NamedKey {
  std::string_view key;
  unsigned long keysym;
};

// clang-format off
constexpr std::array<NamedKey, 33> kNamedKeys{{
    {"space", XK_space},
    {"return", XK_Return},
    {"escape", XK_Escape},
    {"tab", XK_Tab},
    {"backspace", XK_BackSpace},
    {"delete", XK_Delete},
    {"insert", XK_Insert},
    {"home", XK_Home},
    {"end", XK_End},
    {"pageup", XK_Page_Up},
    {"pagedown", XK_Page_Down},
    {"up", XK_Up},
    {"down", XK_Down},
    {"left", XK_Left},
    {"right", XK_Right},
    {"printscreen", XK_Print},
    {"comma", XK_comma},
    {"plus", XK_plus},
    {"minus", XK_minus},
    {"period", XK_period},
    {"slash", XK_slash},
    {"backslash", XK_backslash},
    {"semicolon", XK_semicolon},
    {"quote", XK_apostrophe},
    {"backquote", XK_grave},
    {"equal", XK_equal},
    {"bracketleft", XK_bracketleft},
    {"bracketright", XK_bracketright},
    {"numadd", XK_KP_Add},
    {"numsub", XK_KP_Subtract},
    {"nummult", XK_KP_Multiply},
    {"numdiv", XK_KP_Divide},
    {"numdec", XK_KP_Decimal},
}};
// clang-format on

// "<prefix><number>" as platform/accelerator writes it (F1-F24, num0-num9).
std::optional<int> number_after(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  int value = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<unsigned long> keysym_of(std::string_view key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return XK_a + (key[0] - 'a');
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return XK_0 + (key[0] - '0');
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return named.keysym;
  }
  if (auto f = number_after(key, "f"); f && *f >= 1 && *f <= 24) return XK_F1 + (*f - 1);
  if (auto digit = number_after(key, "num"); digit && *digit <= 9) return XK_KP_0 + *digit;
  return std::nullopt;
}

// US QWERTY places of the letters a to z, as XKB names them.
constexpr std::array<std::string_view, 26> kUsLetterPlaces{{
    "AC01", "AB05", "AB03", "AC03", "AD03", "AC04", "AC05", "AC06", "AD08",
    "AC07", "AC08", "AC09", "AB07", "AB06", "AD09", "AD10", "AD01", "AD04",
    "AC02", "AD05", "AD07", "AB04", "AD02", "AB02", "AD06", "AB01",
}};

}  // namespace

std::string_view us_key_name_of(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return kUsLetterPlaces[keysym - XK_a];
  if (keysym >= XK_A && keysym <= XK_Z) return kUsLetterPlaces[keysym - XK_A];
  return {};
}

unsigned int keycode_for(unsigned long keysym, const std::vector<MappedKey>& keyboard) {
  std::size_t levels = 0;
  for (const MappedKey& key : keyboard) levels = std::max(levels, key.keysyms.size());
  for (std::size_t level = 0; level < levels; ++level) {
    unsigned int found = 0;
    for (const MappedKey& key : keyboard) {
      if (level < key.keysyms.size() && key.keysyms[level] == keysym &&
          (found == 0 || key.keycode < found)) {
        found = key.keycode;
      }
    }
    if (found != 0) return found;
  }
  const std::string_view place = us_key_name_of(keysym);
  if (place.empty()) return 0;
  for (const MappedKey& key : keyboard) {
    if (key.name == place) return key.keycode;
  }
  return 0;
}

Result<KeyCombination> key_combination_of(const Accelerator& accelerator) {
  auto keysym = keysym_of(accelerator.key);
  if (!keysym) return make_error("no X key for the key \"" + accelerator.key + "\"");
  KeyCombination combination;
  combination.keysym = *keysym;
  if (accelerator.modifiers & kControlModifier) combination.modifiers |= ControlMask;
  if (accelerator.modifiers & kAltModifier) combination.modifiers |= Mod1Mask;
  if (accelerator.modifiers & kShiftModifier) combination.modifiers |= ShiftMask;
  if (accelerator.modifiers & kSuperModifier) combination.modifiers |= Mod4Mask;
  return combination;
}

Result<KeyCombination> parse_accelerator(std::string_view text) {
  auto accelerator = platform::parse_accelerator(text);
  if (!accelerator) return make_error(accelerator.error());
  return key_combination_of(accelerator.value());
}

}  // namespace vellumio::platform::gtk
