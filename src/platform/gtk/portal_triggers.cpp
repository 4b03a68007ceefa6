// Key combinations in the portal's trigger texts.
#include "platform/gtk/portal_triggers.hpp"

#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace vellumio::platform::gtk {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Modifier words that desktops write and the accelerator grammar does not
// know, by the word that grammar uses for the same modifier.
struct Alias {
  std::string_view word;
  std::string_view as;
};
constexpr std::array<Alias, 7> kModifierAliases{{
    {"primary", "Ctrl"},
    {"mod1", "Alt"},
    {"logo", "Super"},
    {"mod4", "Super"},
    {"win", "Super"},
    {"windows", "Super"},
    {"hyper", ""},  // no grammar word: reads as no known combination
}};

// "<Control><Shift>d" as "Control+Shift+d"; other texts unchanged.
std::string angle_brackets_to_plus(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && text[i] == '<') {
    const auto close = text.find('>', i);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i + 1, close - i - 1));
    out.push_back('+');
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

// Splits on "+"; a "+" that follows another "+" (or ends the text right after
// one) is the key itself.
std::vector<std::string> split_plus(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+' && !current.empty()) {
      parts.push_back(trim(current));
      current.clear();
    } else {
      current.push_back(text[i]);
    }
  }
  if (!current.empty()) parts.push_back(trim(current));
  return parts;
}

}  // namespace

std::string portal_trigger_of(const KeyCombination& combination) {
  std::string text;
  if (combination.modifiers & ControlMask) text += "CTRL+";
  if (combination.modifiers & Mod1Mask) text += "ALT+";
  if (combination.modifiers & ShiftMask) text += "SHIFT+";
  if (combination.modifiers & Mod4Mask) text += "LOGO+";
  const char* name = XKeysymToString(static_cast<KeySym>(combination.keysym));
  text += name ? name : "";
  return text;
}

TriggerMatch compare_trigger_description(std::string_view description,
                                         const KeyCombination& combination) {
  const std::string text = trim(description);
  if (text.empty()) return TriggerMatch::Unknown;
  auto parts = split_plus(angle_brackets_to_plus(text));
  if (parts.empty()) return TriggerMatch::Unknown;
  std::string rewritten;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (i + 1 < parts.size()) {
      for (const Alias& alias : kModifierAliases) {
        if (lower(part) == alias.word) {
          if (alias.as.empty()) return TriggerMatch::Unknown;
          part = alias.as;
        }
      }
    }
    if (!rewritten.empty()) rewritten += '+';
    rewritten += part;
  }
  auto parsed = parse_accelerator(rewritten);
  if (!parsed) {
    // The grammar's words failed; the key may still be a keysym name.
    const std::string key = parts.back();
    const KeySym keysym = XStringToKeysym(key.c_str());
    if (keysym == NoSymbol) return TriggerMatch::Unknown;
    std::string modifiers_only = rewritten.substr(0, rewritten.size() - key.size());
    auto with_letter = parse_accelerator(modifiers_only + "A");
    if (!with_letter) return TriggerMatch::Unknown;
    KeySym lower_keysym = keysym;
    KeySym upper_keysym = keysym;
    XConvertCase(keysym, &lower_keysym, &upper_keysym);  // the grammar keeps letters in lower case
    KeyCombination described{static_cast<unsigned long>(lower_keysym),
                             with_letter.value().modifiers};
    return described == combination ? TriggerMatch::Same : TriggerMatch::Different;
  }
  return parsed.value() == combination ? TriggerMatch::Same : TriggerMatch::Different;
}

}  // namespace vellumio::platform::gtk
