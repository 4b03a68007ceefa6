// The table of the program's 37 page commands, in the order of the pages'
// command-name table: whether each takes the shared state, its arguments
// (member and type) and whether it runs on the main thread or as a task.
#pragma once

#include <array>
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

struct CommandEntry {
  std::string_view name;
  bool takes_state;
  std::span<const ArgRule> args;
  RunsOn runs;
};

namespace arg_lists {
inline constexpr ArgRule kNewSettings[] = {{"newSettings", ArgType::Json}};
inline constexpr ArgRule kMetric[] = {{"metric", ArgType::Json}};
inline constexpr ArgRule kKeyOptionalValue[] = {{"key", ArgType::Text},
                                                {"value", ArgType::OptionalText}};
inline constexpr ArgRule kTextValue[] = {{"value", ArgType::Text}};
inline constexpr ArgRule kOptionalTextValue[] = {{"value", ArgType::OptionalText}};
inline constexpr ArgRule kBoolValue[] = {{"value", ArgType::Bool}};
inline constexpr ArgRule kIntegerValue[] = {{"value", ArgType::Integer}};
inline constexpr ArgRule kUrl[] = {{"url", ArgType::Text}};
inline constexpr ArgRule kToolbarItem[] = {{"itemKey", ArgType::Text},
                                           {"itemConfig", ArgType::Json}};
}  // namespace arg_lists

inline constexpr std::array<CommandEntry, 37> kCommandTable{{
    {"hide_app", false, {}, RunsOn::MainThread},
    {"quit_app", false, {}, RunsOn::MainThread},
    {"open_settings", false, {}, RunsOn::MainThread},
    {"get_settings", true, {}, RunsOn::MainThread},
    {"set_settings", true, arg_lists::kNewSettings, RunsOn::MainThread},
    {"get_system_language", false, {}, RunsOn::MainThread},
    {"get_system_fonts", true, {}, RunsOn::MainThread},
    {"take_screenshot", true, {}, RunsOn::AsyncTask},
    {"startup_metric", true, arg_lists::kMetric, RunsOn::MainThread},
    {"get_configuration", true, {}, RunsOn::MainThread},
    {"settings_close_window", false, {}, RunsOn::MainThread},
    {"set_shortcut", true, arg_lists::kKeyOptionalValue, RunsOn::MainThread},
    {"can_register_shortcut", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_launch_on_login", true, arg_lists::kBoolValue, RunsOn::MainThread},
    {"reset_to_originals", true, {}, RunsOn::MainThread},
    {"reset_shortcuts_tab", true, {}, RunsOn::MainThread},
    {"set_show_drawing_border", true, arg_lists::kBoolValue, RunsOn::MainThread},
    {"set_show_whiteboard", true, arg_lists::kBoolValue, RunsOn::MainThread},
    {"set_whiteboard_style", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_whiteboard_background_color", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_whiteboard_pattern_color", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_whiteboard_pattern_style", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_toolbar_background_color", true, arg_lists::kOptionalTextValue, RunsOn::MainThread},
    {"set_toolbar_orientation", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_magnetic_border", true, arg_lists::kBoolValue, RunsOn::MainThread},
    {"set_theme", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"set_language", true, arg_lists::kTextValue, RunsOn::MainThread},
    {"get_app_version", false, {}, RunsOn::MainThread},
    {"check_for_updates", true, {}, RunsOn::AsyncTask},
    {"open_external_url", false, arg_lists::kUrl, RunsOn::MainThread},
    {"get_screenshot_folder", true, {}, RunsOn::MainThread},
    {"set_screenshot_folder", true, {}, RunsOn::MainThread},
    {"reset_custom_colors", true, {}, RunsOn::MainThread},
    {"set_app_scale", true, arg_lists::kIntegerValue, RunsOn::MainThread},
    {"set_toolbar_item", true, arg_lists::kToolbarItem, RunsOn::MainThread},
    {"reset_toolbar_items", true, {}, RunsOn::MainThread},
    {"set_max_stroke_width", true, arg_lists::kIntegerValue, RunsOn::MainThread},
}};

// The 37 names alone, in table order: what the pages' table must equal.
inline constexpr std::array<std::string_view, kCommandTable.size()> kCommandNames = [] {
  std::array<std::string_view, kCommandTable.size()> names{};
  for (std::size_t i = 0; i < kCommandTable.size(); ++i) names[i] = kCommandTable[i].name;
  return names;
}();

// The entry whose name equals `name` byte for byte, or null.
const CommandEntry* find_command(std::string_view name);

}  // namespace vellumio
