// The set-up hook's steps, in their fixed order: state before any window,
// overlay shown before tray and shortcut, start-up task last.
#include "app/setup_app.hpp"

#include <chrono>
#include <memory>

#include "app/api_base_url.hpp"
#include "app/config_paths.hpp"
#include "error_reporting/error_reporting.hpp"
#include "http/http_client.hpp"
#include "settings/settings_file_access.hpp"
#include "state/app_state.hpp"
#include "system/global_shortcut.hpp"
#include "system/main_window.hpp"
#include "system/tray_menu.hpp"
#include "update_check/startup_task.hpp"

namespace vellumio {
namespace {

// Attributes the window manager may have dropped at map time are asked for
// again; they are cosmetic, so failures are ignored. The placement is not.
Status place_overlay(platform::Shell& shell) {
  (void)shell.set_always_on_top(kMainWindowLabel, true);
  (void)shell.set_visible_on_all_workspaces(kMainWindowLabel, true);
  (void)shell.set_skip_taskbar(kMainWindowLabel, true);

  auto current = shell.current_monitor(kMainWindowLabel);
  if (!current) return make_error(current.error());
  auto primary = shell.primary_monitor();
  if (!primary) return make_error(primary.error());

  auto monitor = choose_overlay_monitor(current.value(), primary.value());
  if (!monitor) return {};  // keeps its built size and position
  const platform::Rect& rect = monitor->rect;
  // Position and size for window managers without a fullscreen state (or
  // none at all); the fullscreen state for those that place windows their
  // own way and for covering the panels.
  if (auto moved = shell.set_position(kMainWindowLabel, rect.x, rect.y); !moved) return moved;
  if (auto sized = shell.set_size(kMainWindowLabel, rect.width, rect.height); !sized) return sized;
  return shell.set_fullscreen_on(kMainWindowLabel, rect);
}

}  // namespace

std::optional<platform::Monitor> choose_overlay_monitor(
    const std::optional<platform::Monitor>& current,
    const std::optional<platform::Monitor>& primary) {
  return current ? current : primary;
}

Status setup_app(platform::Shell& shell) {
  // 1-3: settings path and the one-time migration (its failures are ignored).
  const bool configured = shell.system().config_dir().has_value();
  auto config_dir = resolve_config_dir(shell.system());
  // Settings anywhere else could be read or replaced by another user.
  if (!config_dir) return make_error("no private folder for the settings: " + config_dir.error());
  auto settings_path = settings_path_in(config_dir.value());
  // The temporary folder's fallback is checked again at every read and save:
  // where that folder lacks the sticky bit, another user may swap it later.
  if (!configured) keep_settings_folder_private(config_dir.value());
  // Beside the temporary-folder fallback the "older installation" would be a
  // shared folder anyone can fill.
  if (configured) (void)migrate_legacy_settings(config_dir.value(), settings_path);
  // A save killed before its rename leaves its temporary file; nothing else
  // saves yet, so it can only be such a leftover.
  (void)remove_stale_settings_temp(settings_path);

  // 4: the one HTTP client.
  auto http_client = HttpClient::create();
  if (!http_client) fatal_stop("failed to build the HTTP client: " + http_client.error());

  // 5-7: the shared state, registered before any window exists.
  auto state =
      std::make_shared<AppState>(settings_path, choose_api_base_url(read_api_base_url_variable()),
                                 std::chrono::steady_clock::now(), std::move(http_client).value());
  shell.state().manage(std::move(state));

  // 8-10: the overlay, over its monitor, shown and focused.
  if (auto built = shell.create_window(overlay_window_attributes(shell)); !built) return built;
  if (shell.has_window(kMainWindowLabel)) {
    if (auto placed = place_overlay(shell); !placed) return placed;
  }
  if (auto shown = show_main_window(shell); !shown) return shown;

  // 11-13: tray, system-wide shortcut, start-up task.
  if (auto tray = build_tray(shell); !tray) return tray;
  register_global_shortcuts(shell);
  start_startup_update_check(shell);
  return {};
}

}  // namespace vellumio
