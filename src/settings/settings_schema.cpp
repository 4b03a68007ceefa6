// The settings schema table and the defaults it describes.
#include "settings/settings_schema.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vellumio {
namespace {

using K = SettingKind;
using P = PatchRule;
using V = ViewRule;

constexpr SettingKey flag(std::string_view name, bool value, P patch = P::AsSent,
                          V view = V::AsStored) {
  return {name, K::Bool, value, 0, {}, patch, view};
}
constexpr SettingKey number(std::string_view name, std::uint64_t value, P patch = P::AsSent,
                            V view = V::AsStored) {
  return {name, K::Unsigned, false, value, {}, patch, view};
}
constexpr SettingKey text(std::string_view name, std::string_view value, P patch = P::AsSent,
                          V view = V::AsStored) {
  return {name, K::Text, false, 0, value, patch, view};
}
constexpr SettingKey binding(std::string_view name, std::string_view value) {
  return {name, K::Text, false, 0, value, P::AsSent, V::PageBinding};
}

// clang-format off
constexpr SettingKey kSchemaRows[] = {
    flag("show_whiteboard", false, P::BoolOrFalse, V::BoolOrFalse),
    flag("show_tool_bar", true),
    flag("show_drawings", true),
    number("tool_bar_x", 5),
    number("tool_bar_y", 5),
    text("tool_bar_active_tool", "pen", P::Tool, V::Tool),
    number("tool_bar_active_color_index", 1, P::ColorIndex, V::ColorIndex),
    number("tool_bar_active_weight_index", 1, P::WeightIndex, V::WeightIndex),
    number("tool_bar_custom_width", 8, P::CustomWidth),
    text("tool_bar_default_figure", "arrow", P::Tool, V::DefaultFigure),
    {"active_monitor_id", K::Null},
    flag("show_drawing_border", true),
    text("whiteboard_style", "standard", P::WhiteboardStyle),
    text("whiteboard_background_color", "#f5faff"),
    text("whiteboard_pattern_color", "#9d9d9d"),
    text("whiteboard_pattern_style", "cross"),
    text("toolbar_background_color", ""),
    text("toolbar_orientation", "horizontal", P::ToolbarOrientation),
    flag("magnetic_border", true, P::BoolOrTrue),
    number("app_scale", 100, P::AppScale),
    text("theme", "dark"),
    flag("launch_on_login", false, P::AsSent, V::BoolOrFalse),
    binding("key_binding_show_hide_app", "CmdOrCtrl+Shift+D"),
    binding("key_binding_show_hide_toolbar", "CmdOrCtrl+B"),
    binding("key_binding_show_hide_whiteboard", "CmdOrCtrl+K"),
    binding("key_binding_show_hide_drawings", "CmdOrCtrl+I"),
    binding("key_binding_clear_desk", "CmdOrCtrl+L"),
    // The only binding whose stored empty text means "use the default".
    {"key_binding_toggle_toolbar_orientation", K::Text, false, 0, "Control+Space", P::AsSent,
     V::PageBinding, true},
    text("language", "auto", P::Language, V::Language),
    text("screenshot_folder", ""),
    {"toolbar_items", K::ToolbarItems},
    {"custom_colors", K::EmptyObject},
    number("max_stroke_width", 72),
};
// clang-format on

// clang-format off
constexpr std::string_view kPageDefaultRows[] = {
    "whiteboard_style",
    "whiteboard_background_color",
    "whiteboard_pattern_color",
    "whiteboard_pattern_style",
    "toolbar_background_color",
    "key_binding_show_hide_app",
    "key_binding_show_hide_toolbar",
    "key_binding_show_hide_whiteboard",
    "key_binding_show_hide_drawings",
    "key_binding_clear_desk",
    "key_binding_toggle_toolbar_orientation",
    "toolbar_items",
    "max_stroke_width",
};
// clang-format on

// The rows the view shows in page form are the key bindings.
constexpr std::size_t kBindingCount = static_cast<std::size_t>(std::ranges::count_if(
    kSchemaRows, [](const SettingKey& key) { return key.view == V::PageBinding; }));
constexpr auto kBindingRows = [] {
  std::array<std::string_view, kBindingCount> names{};
  std::size_t next = 0;
  for (const SettingKey& key : kSchemaRows) {
    if (key.view == V::PageBinding) names[next++] = key.name;
  }
  return names;
}();

}  // namespace

const std::span<const SettingKey> kSettingsSchema{kSchemaRows};
const std::span<const std::string_view> kKeyBindings{kBindingRows};
const std::span<const std::string_view> kPageDefaultOrder{kPageDefaultRows};

const SettingKey* find_setting_key(std::string_view name) {
  for (const SettingKey& key : kSettingsSchema) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

nlohmann::json make_toolbar_item(std::string_view shortcut, bool enabled) {
  nlohmann::json item = nlohmann::json::object();
  item["shortcut"] = std::string(shortcut);
  item["enabled"] = enabled;
  return item;
}

nlohmann::json setting_default_value(const SettingKey& key) {
  switch (key.kind) {
    case SettingKind::Null: return nullptr;
    case SettingKind::Bool: return key.flag;
    case SettingKind::Unsigned: return key.number;  // stays an unsigned integer
    case SettingKind::Text: return std::string(key.text);
    case SettingKind::EmptyObject: return nlohmann::json::object();
    case SettingKind::ToolbarItems: {
      nlohmann::json items = nlohmann::json::object();
      for (const auto& item : kToolbarItemDefaults) {
        items[std::string(item.key)] = make_toolbar_item(item.shortcut);
      }
      return items;
    }
  }
  return nullptr;
}

}  // namespace vellumio
