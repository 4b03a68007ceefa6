// The table of the program's page commands, in the order of the pages'
// command-name table: the name, the page facade's member that sends it,
// whether it takes the shared state, its arguments (member and type),
// whether it runs on the main thread or as a task, what it answers and, for a
// single-setting setter, the settings key it stores.
//
// This table is the one source of the page-native contract: tools/page_contract
// writes the pages' command names, facade, request and answer types from it.
// Adding a command means a row here, its handler and its caller (a
// single-setting setter needs no handler of its own: its row names the key); a new kind
// of answer also needs its row in channel/answer_shapes.hpp.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vellumio {

enum class ArgType {
  Text,          // a JSON string
  OptionalText,  // a JSON string; null or a missing member give none
  Bool,          // true or false
  Integer,       // a JSON integer in the signed 64-bit range
  Json,          // any JSON value, null included; missing is refused
};

struct ArgRule {
  std::string_view member;
  ArgType type;
};

enum class RunsOn { MainThread, AsyncTask };

// What a command answers on success, as the page's promise resolves; the
// members of each are in channel/answer_shapes.hpp.
enum class Answer {
  Null,
  Text,
  TextOrNull,
  Bool,
  TextList,
  Settings,                   // the settings view
  PageConfiguration,          // the view, the page's defaults and the stroke-width bounds
  Success,                    // {"success": true}
  SuccessWithToolbarItems,    // plus "toolbarItems": the stored items
  SuccessWithMaxStrokeWidth,  // plus "maxStrokeWidth": the stored maximum
  ShortcutsReset,             // plus the six page-form bindings and "toolbar_items"
  ScreenshotResult,           // "success" with "filepath" or "error"
  UpdateCheckResult,          // "status", "currentVersion" and, when known, the latest version
};

struct CommandEntry {
  std::string_view name;
  std::string_view page_method;  // the facade member that sends it
  bool takes_state;
  std::span<const ArgRule> args;
  RunsOn runs;
  Answer answer;
  // The facade swallows a failure: the page's promise resolves with nothing.
  bool page_ignores_failure = false;
  // The settings key a single-setting setter stores its one argument under
  // (then refreshes both pages); such a row is served by the generic setter
  // and answers null or {"success": true}.
  std::string_view stores = {};
};

// The argument rules, by what they hold. Handlers read their arguments
// through these, so a member name is written once.
namespace command_args {
inline constexpr ArgRule kNewSettings{"newSettings", ArgType::Json};
inline constexpr ArgRule kMetric{"metric", ArgType::Json};
inline constexpr ArgRule kShortcutKey{"key", ArgType::Text};
inline constexpr ArgRule kTextValue{"value", ArgType::Text};
inline constexpr ArgRule kOptionalTextValue{"value", ArgType::OptionalText};
inline constexpr ArgRule kBoolValue{"value", ArgType::Bool};
inline constexpr ArgRule kIntegerValue{"value", ArgType::Integer};
inline constexpr ArgRule kUrl{"url", ArgType::Text};
inline constexpr ArgRule kItemKey{"itemKey", ArgType::Text};
inline constexpr ArgRule kItemConfig{"itemConfig", ArgType::Json};
}  // namespace command_args

namespace arg_lists {
namespace c = command_args;
inline constexpr ArgRule kNewSettings[] = {c::kNewSettings};
inline constexpr ArgRule kMetric[] = {c::kMetric};
inline constexpr ArgRule kKeyOptionalValue[] = {c::kShortcutKey, c::kOptionalTextValue};
inline constexpr ArgRule kTextValue[] = {c::kTextValue};
inline constexpr ArgRule kOptionalTextValue[] = {c::kOptionalTextValue};
inline constexpr ArgRule kBoolValue[] = {c::kBoolValue};
inline constexpr ArgRule kIntegerValue[] = {c::kIntegerValue};
inline constexpr ArgRule kUrl[] = {c::kUrl};
inline constexpr ArgRule kToolbarItem[] = {c::kItemKey, c::kItemConfig};
}  // namespace arg_lists

namespace command_table_rows {
using enum Answer;
using enum RunsOn;
namespace a = arg_lists;
// clang-format off
inline constexpr CommandEntry kRows[] = {
    {"hide_app", "invokeHideApp", false, {}, MainThread, Null},
    {"quit_app", "invokeQuitApp", false, {}, MainThread, Null},
    {"open_settings", "invokeOpenSettings", false, {}, MainThread, Null},
    {"get_settings", "invokeGetSettings", true, {}, MainThread, Settings},
    {"set_settings", "invokeSetSettings", true, a::kNewSettings, MainThread, Null},
    {"get_system_language", "getSystemLanguage", false, {}, MainThread, Text},
    {"get_system_fonts", "getSystemFonts", true, {}, MainThread, TextList},
    {"take_screenshot", "takeScreenshot", true, {}, AsyncTask, ScreenshotResult},
    {"startup_metric", "reportStartupMetric", true, a::kMetric, MainThread, Null, true},
    {"get_configuration", "getConfiguration", true, {}, MainThread, PageConfiguration},
    {"settings_close_window", "closeSettingsWindow", false, {}, MainThread, Null},
    {"set_shortcut", "setShortcut", true, a::kKeyOptionalValue, MainThread, Success},
    {"can_register_shortcut", "canRegisterShortcut", true, a::kTextValue, MainThread, Bool},
    {"set_launch_on_login", "setLaunchOnLogin", true, a::kBoolValue, MainThread, Null},
    {"reset_to_originals", "resetToOriginals", true, {}, MainThread, Null},
    {"reset_shortcuts_tab", "resetShortcutsTab", true, {}, MainThread, ShortcutsReset},
    {"set_show_drawing_border", "setShowDrawingBorder", true, a::kBoolValue, MainThread, Null,
     false, "show_drawing_border"},
    {"set_show_whiteboard", "setShowWhiteboard", true, a::kBoolValue, MainThread, Null, false,
     "show_whiteboard"},
    {"set_whiteboard_style", "setWhiteboardStyle", true, a::kTextValue, MainThread, Null, false,
     "whiteboard_style"},
    {"set_whiteboard_background_color", "setWhiteboardBackgroundColor", true, a::kTextValue,
     MainThread, Success, false, "whiteboard_background_color"},
    {"set_whiteboard_pattern_color", "setWhiteboardPatternColor", true, a::kTextValue, MainThread,
     Success, false, "whiteboard_pattern_color"},
    {"set_whiteboard_pattern_style", "setWhiteboardPatternStyle", true, a::kTextValue, MainThread,
     Null, false, "whiteboard_pattern_style"},
    {"set_toolbar_background_color", "setToolbarBackgroundColor", true, a::kOptionalTextValue,
     MainThread, Null, false, "toolbar_background_color"},
    {"set_toolbar_orientation", "setToolbarOrientation", true, a::kTextValue, MainThread, Null,
     false, "toolbar_orientation"},
    {"set_magnetic_border", "setMagneticBorder", true, a::kBoolValue, MainThread, Null, false,
     "magnetic_border"},
    {"set_theme", "setTheme", true, a::kTextValue, MainThread, Null, false, "theme"},
    {"set_language", "setLanguage", true, a::kTextValue, MainThread, Success, false, "language"},
    {"get_app_version", "getVersion", false, {}, MainThread, Text},
    {"check_for_updates", "checkForUpdates", true, {}, AsyncTask, UpdateCheckResult},
    {"open_external_url", "openExternal", false, a::kUrl, MainThread, Null},
    {"get_screenshot_folder", "getScreenshotFolder", true, {}, MainThread, Text},
    {"set_screenshot_folder", "setScreenshotFolder", true, {}, MainThread, TextOrNull},
    {"reset_custom_colors", "resetCustomColors", true, {}, MainThread, Success},
    {"set_app_scale", "setAppScale", true, a::kIntegerValue, MainThread, Null, false, "app_scale"},
    {"set_toolbar_item", "setToolbarItem", true, a::kToolbarItem, MainThread,
     SuccessWithToolbarItems},
    {"reset_toolbar_items", "resetToolbarItems", true, {}, MainThread, SuccessWithToolbarItems},
    {"set_max_stroke_width", "setMaxStrokeWidth", true, a::kIntegerValue, MainThread,
     SuccessWithMaxStrokeWidth},
};
// clang-format on
}  // namespace command_table_rows

inline constexpr std::span<const CommandEntry> kCommandTable{command_table_rows::kRows};

// The entry whose name equals `name` byte for byte, or null.
const CommandEntry* find_command(std::string_view name);

}  // namespace vellumio
