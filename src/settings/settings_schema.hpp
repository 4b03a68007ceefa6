// The settings keys as one table: each key's JSON kind, default, patch rule,
// view rule and whether the settings page gets its default. The store, the
// patch rules, the view and the tests all derive from this table, so no key
// is listed twice by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellumio {

enum class SettingKind {
  Null,
  Bool,
  Unsigned,  // non-negative integer (stays unsigned in the file)
  Text,
  EmptyObject,
  ToolbarItems  // the default toolbar entries
};

// How a patch normalises the key; AsSent stores the value exactly as sent.
enum class PatchRule {
  AsSent,
  Language,            // through allowed_language_or_auto, else "auto"
  AppScale,            // 50..200, nearest multiple of 5, else 100
  BoolOrFalse,         // show_whiteboard
  BoolOrTrue,          // magnetic_border
  WhiteboardStyle,     // "chalkboard" or "standard"
  ToolbarOrientation,  // "vertical", "panel", "wheel" or "horizontal"
  Tool,                // through allowed_tool_or_pen, else "pen"
  CustomWidth,         // 1..maximum stroke width
  ColorIndex,          // low 32 bits through allowed_color_index, else 1
  WeightIndex          // low 32 bits through allowed_width_index, else 0
};

// How the settings view presents the key; AsStored passes it unchanged.
enum class ViewRule {
  AsStored,
  BoolOrFalse,
  Tool,           // non-text reads "pen", then allowed_tool_or_pen
  DefaultFigure,  // non-text reads "arrow", then allowed_tool_or_pen
  ColorIndex,     // non-integer reads 1
  WeightIndex,    // non-integer reads 0
  Language,
  PageBinding  // "CmdOrCtrl" written "Control"; non-text reads ""
};

struct SettingKey {
  std::string_view name;
  SettingKind kind;
  bool flag = false;         // the default of a Bool
  std::uint64_t number = 0;  // the default of an Unsigned
  std::string_view text{};   // the default of a Text
  PatchRule patch = PatchRule::AsSent;
  ViewRule view = ViewRule::AsStored;
  // A stored empty text reads as the default (applied at load).
  bool empty_reads_default = false;
};

// The keys with defaults, in the order default_settings builds them.
extern const std::span<const SettingKey> kSettingsSchema;

// The stored key bindings (the keys the view shows in page form), in schema
// order: the show/hide binding first, as the shortcut checks visit them.
extern const std::span<const std::string_view> kKeyBindings;

// The order of the `_default` members that get_configuration adds.
extern const std::span<const std::string_view> kPageDefaultOrder;

// The interface languages, in the order the pages, their translations and
// the tray list them; the first is the fallback.
inline constexpr auto kLanguageCodes =
    std::to_array<std::string_view>({"en", "pt", "es", "fr", "de", "zh", "ja", "ko", "ru", "ar"});

// The app scale in percent: its bounds, the step between its values and what
// a value that is no number reads as.
struct AppScaleRange {
  std::uint64_t min;
  std::uint64_t max;
  std::uint64_t step;
  std::uint64_t fallback;
};
inline constexpr AppScaleRange kAppScale{50, 200, 5, 100};

// The bounds of `max_stroke_width`, the key that bounds every stroke width.
inline constexpr std::string_view kMaxStrokeWidthKey = "max_stroke_width";
inline constexpr std::uint32_t kMaxStrokeWidthMin = 72;
inline constexpr std::uint32_t kMaxStrokeWidthMax = 200;

// The overlay's palette and width table sizes: the colour and weight indices
// run from 0 to one less.
inline constexpr std::uint32_t kPaletteSize = 7;
inline constexpr std::uint32_t kWidthTableSize = 4;

// The whiteboard styles; the first is what any other value is stored as.
inline constexpr auto kWhiteboardStyles =
    std::to_array<std::string_view>({"standard", "chalkboard"});

// The toolbar orientations in the order the overlay cycles through them; the
// first is what any other value is stored as.
inline constexpr auto kToolbarOrientations =
    std::to_array<std::string_view>({"horizontal", "vertical", "panel", "wheel"});

// The themes the pages offer, in the settings page's order. The file keeps
// whatever text a page sent; an older theme name reads as its newer one.
inline constexpr std::string_view kThemeKey = "theme";
inline constexpr auto kThemes =
    std::to_array<std::string_view>({"dark", "light", "brutalism", "fluent-light", "fluent-dark"});
struct ThemeAlias {
  std::string_view older;
  std::string_view current;
};
inline constexpr auto kThemeAliases = std::to_array<ThemeAlias>({{"fluent", "fluent-dark"}});

struct ToolbarItemDefault {
  std::string_view key;
  std::string_view shortcut;
};

// A tool's toolbar entry is its id after this prefix.
inline constexpr std::string_view kToolItemPrefix = "tool_";

// The default toolbar entries (all enabled), in toolbar order. The tool
// entries are the overlay's tools: their ids are read from here. A tool's
// shortcut is the digit key that chooses it in the overlay (the pages' digit
// keys are generated from these rows), or "" for a tool without one.
// clang-format off
inline constexpr auto kToolbarItemRows = std::to_array<ToolbarItemDefault>({
    {"tool_select", "1"},
    {"tool_pen", "2"},
    {"tool_highlighter", "3"},
    {"tool_line", "4"},
    {"tool_arrow", "5"},
    {"tool_rectangle", "6"},
    {"tool_oval", "7"},
    {"tool_text", "8"},
    {"tool_laser", "9"},
    {"tool_eraser", "0"},
    {"color_0", "Ctrl+1"},
    {"color_1", "Ctrl+2"},
    {"color_2", "Ctrl+3"},
    {"color_3", "Ctrl+4"},
    {"color_4", "Ctrl+5"},
    {"color_5", "Ctrl+6"},
    {"color_6", "Ctrl+7"},
    {"stroke_slider", ""},
});
// clang-format on
inline constexpr std::span<const ToolbarItemDefault> kToolbarItemDefaults{kToolbarItemRows};

constexpr bool is_tool_item(const ToolbarItemDefault& item) {
  return item.key.starts_with(kToolItemPrefix);
}

// The overlay's tools, in toolbar order: the valid `tool_bar_active_tool`
// values.
inline constexpr auto kToolIds = [] {
  constexpr auto count =
      static_cast<std::size_t>(std::ranges::count_if(kToolbarItemRows, is_tool_item));
  std::array<std::string_view, count> ids{};
  std::size_t next = 0;
  for (const ToolbarItemDefault& item : kToolbarItemRows) {
    if (is_tool_item(item)) ids[next++] = item.key.substr(kToolItemPrefix.size());
  }
  return ids;
}();

// Whether every tool's shortcut is one digit key or none, and no digit
// chooses two tools: the overlay's keyboard acts on these texts.
constexpr bool tool_digit_keys_are_distinct_digits() {
  std::array<bool, 10> used{};
  for (const ToolbarItemDefault& item : kToolbarItemRows) {
    if (!is_tool_item(item) || item.shortcut.empty()) continue;
    const char digit = item.shortcut.front();
    if (item.shortcut.size() != 1 || digit < '0' || digit > '9') return false;
    const auto index = static_cast<std::size_t>(digit - '0');
    if (used[index]) return false;
    used[index] = true;
  }
  return true;
}
static_assert(tool_digit_keys_are_distinct_digits(),
              "a tool's toolbar shortcut is one digit key, used by no other tool, or none");

// The schema row of `name`, or none for a key without a default.
const SettingKey* find_setting_key(std::string_view name);

// The JSON default of one row (a fresh value).
nlohmann::json setting_default_value(const SettingKey& key);

// A new ToolbarItem entry: {"enabled": enabled, "shortcut": shortcut}.
nlohmann::json make_toolbar_item(std::string_view shortcut, bool enabled = true);

}  // namespace vellumio
