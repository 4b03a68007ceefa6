// The accelerator grammar: modifier words, key names and their spellings.
#include "platform/accelerator.hpp"

#include <array>
#include <optional>
#include <vector>

namespace vellumio::platform {
namespace {

struct Modifier {
  std::string_view written;
  unsigned int bit;
};

// clang-format off
constexpr std::array<Modifier, 11> kModifiers{{
    {"cmdorctrl", kControlModifier},
    {"commandorcontrol", kControlModifier},
    {"control", kControlModifier},
    {"ctrl", kControlModifier},
    {"alt", kAltModifier},
    {"option", kAltModifier},
    {"shift", kShiftModifier},
    {"super", kSuperModifier},
    {"meta", kSuperModifier},
    {"command", kSuperModifier},
    {"cmd", kSuperModifier},
}};
// clang-format on

struct Spelling {
  std::string_view written;  // lower case
  std::string_view key;      // the one name of the key
};

// The named keys, each spelling with the key's one name.
// clang-format off
constexpr std::array<Spelling, 53> kSpellings{{
    {"space", "space"},
    {"enter", "return"},
    {"return", "return"},
    {"escape", "escape"},
    {"esc", "escape"},
    {"tab", "tab"},
    {"backspace", "backspace"},
    {"delete", "delete"},
    {"del", "delete"},
    {"insert", "insert"},
    {"ins", "insert"},
    {"home", "home"},
    {"end", "end"},
    {"pageup", "pageup"},
    {"pagedown", "pagedown"},
    {"up", "up"},
    {"down", "down"},
    {"left", "left"},
    {"right", "right"},
    {"arrowup", "up"},
    {"arrowdown", "down"},
    {"arrowleft", "left"},
    {"arrowright", "right"},
    {"printscreen", "printscreen"},
    {"comma", "comma"},
    {",", "comma"},
    {"plus", "plus"},
    {"+", "plus"},
    {"minus", "minus"},
    {"-", "minus"},
    {"period", "period"},
    {".", "period"},
    {"slash", "slash"},
    {"/", "slash"},
    {"backslash", "backslash"},
    {"\\", "backslash"},
    {"semicolon", "semicolon"},
    {";", "semicolon"},
    {"quote", "quote"},
    {"'", "quote"},
    {"backquote", "backquote"},
    {"`", "backquote"},
    {"equal", "equal"},
    {"=", "equal"},
    {"bracketleft", "bracketleft"},
    {"[", "bracketleft"},
    {"bracketright", "bracketright"},
    {"]", "bracketright"},
    {"numadd", "numadd"},
    {"numsub", "numsub"},
    {"nummult", "nummult"},
    {"numdiv", "numdiv"},
    {"numdec", "numdec"},
}};
// clang-format on

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

const Modifier* find_modifier(std::string_view lowered) {
  for (const Modifier& entry : kModifiers) {
    if (entry.written == lowered) return &entry;
  }
  return nullptr;
}

// "<prefix><number>" with low <= number <= high, no leading zero, at most
// two digits: F1 to F24 and the keypad digits num0 to num9.
bool is_numbered(std::string_view name, std::string_view prefix, int low, int high) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 ||
      name.substr(0, prefix.size()) != prefix) {
    return false;
  }
  int value = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + (name[i] - '0');
  }
  if (name[prefix.size()] == '0' && name.size() > prefix.size() + 1) return false;
  return value >= low && value <= high;
}

std::optional<std::string> key_of(std::string_view token) {
  const std::string name = lower(token);
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    return name;
  for (const Spelling& spelling : kSpellings) {
    if (spelling.written == name) return std::string(spelling.key);
  }
  if (is_numbered(name, "f", 1, 24) || is_numbered(name, "num", 0, 9)) return name;
  return std::nullopt;
}

// Splits on "+"; a "+" that stands where a token belongs is the key "+"
// ("Control++", "+").
std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t plus = text.find('+', start);
    if (plus == start && start < text.size()) {
      // An empty token: the "+" itself is the key when it is the last character.
      if (plus + 1 == text.size()) {
        tokens.push_back(text.substr(plus, 1));
        return tokens;
      }
    }
    if (plus == std::string_view::npos) {
      tokens.push_back(text.substr(start));
      return tokens;
    }
    tokens.push_back(text.substr(start, plus - start));
    start = plus + 1;
  }
  return tokens;
}

Error refused(std::string_view text, const std::string& why) {
  return make_error("\"" + std::string(text) + "\" is not an accelerator: " + why);
}

constexpr auto kKeyNames = [] {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  constexpr std::string_view kDigits = "0123456789";
  constexpr std::string_view kF[] = {"f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",
                                     "f9",  "f10", "f11", "f12", "f13", "f14", "f15", "f16",
                                     "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24"};
  constexpr std::string_view kNum[] = {"num0", "num1", "num2", "num3", "num4",
                                       "num5", "num6", "num7", "num8", "num9"};
  std::array<std::string_view, 26 + 10 + 24 + 10 + 33> names{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < kLetters.size(); ++i) names[next++] = kLetters.substr(i, 1);
  for (std::size_t i = 0; i < kDigits.size(); ++i) names[next++] = kDigits.substr(i, 1);
  for (std::string_view f : kF) names[next++] = f;
  for (std::string_view n : kNum) names[next++] = n;
  for (const Spelling& spelling : kSpellings) {
    bool seen = false;
    for (std::size_t i = 0; i < next; ++i) seen = seen || names[i] == spelling.key;
    if (!seen) names[next++] = spelling.key;
  }
  return next == names.size() ? names : throw "the key name count is wrong";
}();

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  if (text.empty()) return refused(text, "it is empty");
  const std::vector<std::string_view> tokens = tokens_of(text);
  Accelerator accelerator;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].empty()) return refused(text, "an empty part");
    const Modifier* modifier = find_modifier(lower(tokens[i]));
    if (!modifier) return refused(text, "unknown modifier \"" + std::string(tokens[i]) + "\"");
    accelerator.modifiers |= modifier->bit;
  }
  const std::string_view key = tokens.back();
  if (key.empty()) return refused(text, "no key");
  if (find_modifier(lower(key))) return refused(text, "no key besides the modifiers");
  auto name = key_of(key);
  if (!name) return refused(text, "unknown key \"" + std::string(key) + "\"");
  accelerator.key = std::move(*name);
  return accelerator;
}

std::span<const std::string_view> accelerator_key_names() { return kKeyNames; }

}  // namespace vellumio::platform
