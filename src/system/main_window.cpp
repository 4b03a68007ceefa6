// Overlay window operations.
#include "system/main_window.hpp"

#include <nlohmann/json.hpp>

#include "channel/events.hpp"
#include "state/app_state.hpp"
#include "system/settings_window.hpp"

namespace vellumio {
namespace {

// The flag follows what these operations last did to the window; a missing
// state or a poisoned lock leaves it alone.
void record_main_window_visible(platform::Shell& shell, bool visible) {
  auto state = get_app_state(shell);
  if (!state) return;
  auto flag = state->main_window_visible.lock();
  if (!flag.poisoned()) *flag = visible;
}

}  // namespace

platform::WindowAttributes overlay_window_attributes(platform::Shell& shell) {
  platform::WindowAttributes window;
  window.label = kMainWindowLabel;
  window.page = "app.html";
  window.title = "Vellumio";
  window.width = 1280;
  window.height = 720;
  window.x = 0;
  window.y = 0;
  window.centered = false;
  window.resizable = true;
  window.visible = false;
  window.transparent = true;
  window.decorations = false;
  window.always_on_top = true;
  window.skip_taskbar = true;
  window.shadow = false;
  window.close_action = platform::WindowAttributes::CloseAction::Notify;
  // When the settings cannot be read the page shows where the file is; no
  // command can tell it that without the settings.
  if (auto state = get_app_state(shell)) {
    const nlohmann::json data = {{"settingsPath", state->settings_path.string()}};
    window.page_data_json = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  window.on_close_requested = [&shell] {
    // Nobody waits for a window-manager close; a failure has no one to tell.
    (void)hide_main_window(shell);
  };
  return window;
}

Status show_main_window(platform::Shell& shell) {
  if (shell.has_window(kMainWindowLabel)) {
    if (auto shown = shell.show_window(kMainWindowLabel); !shown) return shown;
    if (auto focused = shell.focus_window(kMainWindowLabel); !focused) return focused;
  }
  record_main_window_visible(shell, true);
  return {};
}

Status hide_main_window(platform::Shell& shell) {
  if (shell.has_window(kMainWindowLabel)) {
    if (auto hidden = shell.hide_window(kMainWindowLabel); !hidden) return hidden;
  }
  record_main_window_visible(shell, false);
  return {};
}

Status toggle_app_visibility(platform::Shell& shell) {
  bool settings_visible = false;
  if (shell.has_window(kSettingsWindowLabel)) {
    auto visible = shell.is_window_visible(kSettingsWindowLabel);
    settings_visible = visible.ok() && visible.value();  // a failed query counts as hidden
  }
  if (settings_visible) {
    if (auto hidden = hide_settings_window(shell); !hidden) return hidden;
    return show_main_window(shell);
  }

  auto state = get_app_state(shell);
  if (!state) return hide_main_window(shell);
  bool visible = true;  // a poisoned flag hides, like a visible one
  {
    auto flag = state->main_window_visible.lock();
    if (!flag.poisoned()) visible = *flag;
  }
  return visible ? hide_main_window(shell) : show_main_window(shell);
}

Status emit_to_main_window(platform::Shell& shell, std::string_view name) {
  return emit_event_to_label(shell, kMainWindowLabel, name, "null");
}

}  // namespace vellumio
