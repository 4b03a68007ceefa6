// The wiring of command names to handlers. A command family adds its
// handlers here when it lands; names without a handler answer the
// not-available text instead of pretending to work.
#include "dispatch/command_handlers.hpp"

#include <array>
#include <utility>

#include "commands/screenshot_commands.hpp"
#include "commands/screenshot_folder_commands.hpp"
#include "commands/settings_commands.hpp"
#include "commands/shortcut_commands.hpp"
#include "commands/system_commands.hpp"
#include "commands/update_commands.hpp"
#include "commands/window_commands.hpp"

namespace vellumio {
namespace {

using HandlerFn = Result<nlohmann::json> (*)(CommandCall&);

// Unsized, so that each command family adds only its own lines.
// clang-format off
constexpr std::pair<std::string_view, HandlerFn> kHandlers[] = {
    {"hide_app", &commands::hide_app},
    {"quit_app", &commands::quit_app},
    {"open_settings", &commands::open_settings},
    {"settings_close_window", &commands::settings_close_window},
    // settings
    {"get_settings", &commands::get_settings},
    {"set_settings", &commands::set_settings},
    {"get_configuration", &commands::get_configuration},
    {"set_max_stroke_width", &commands::set_max_stroke_width},
    {"reset_custom_colors", &commands::reset_custom_colors},
    {"set_toolbar_item", &commands::set_toolbar_item},
    {"reset_toolbar_items", &commands::reset_toolbar_items},
    {"reset_to_originals", &commands::reset_to_originals},
    {"set_launch_on_login", &commands::set_launch_on_login},
    // system
    {"get_app_version", &commands::get_app_version},
    {"get_system_language", &commands::get_system_language},
    {"get_system_fonts", &commands::get_system_fonts},
    {"open_external_url", &commands::open_external_url},
    {"startup_metric", &commands::startup_metric},
    // shortcuts
    {"can_register_shortcut", &commands::can_register_shortcut},
    {"set_shortcut", &commands::set_shortcut},
    {"reset_shortcuts_tab", &commands::reset_shortcuts_tab},
    // screenshot folder
    {"get_screenshot_folder", &commands::get_screenshot_folder},
    {"set_screenshot_folder", &commands::set_screenshot_folder},
    // screenshot
    {"take_screenshot", &commands::take_screenshot},
    // updates
    {"check_for_updates", &commands::check_for_updates},
};
// clang-format on

// A misspelt name here would leave its command answering not-available; a
// row that names its settings key is the generic setter's alone.
consteval bool every_handled_name_is_a_command() {
  for (const auto& [handled, fn] : kHandlers) {
    bool found = false;
    for (const CommandEntry& entry : kCommandTable) {
      if (entry.name == handled && !entry.stores.empty()) return false;
      found = found || entry.name == handled;
    }
    if (!found) return false;
  }
  return true;
}
static_assert(every_handled_name_is_a_command(),
              "a handler is wired to a name outside the command table or to a setter row");

}  // namespace

CommandHandler command_handler(std::string_view name) {
  for (const auto& [handled, fn] : kHandlers) {
    if (handled == name) return fn;
  }
  if (const CommandEntry* row = find_command(name); row != nullptr && !row->stores.empty()) {
    return &commands::store_setting;
  }
  return {};
}

}  // namespace vellumio
