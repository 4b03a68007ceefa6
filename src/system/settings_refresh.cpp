// The refresh step and the reset routine.
#include "system/settings_refresh.hpp"

#include <nlohmann/json.hpp>

#include "channel/events.hpp"
#include "settings/settings_store.hpp"
#include "settings/settings_view.hpp"
#include "support/stderr_line.hpp"
#include "system/global_shortcut.hpp"
#include "system/main_window.hpp"
#include "system/settings_window.hpp"
#include "system/tray_menu.hpp"

namespace vellumio {
namespace {

// `main` first and its failure is the caller's; `settings` only after it,
// and a settings window that is not there (or not listening) is nobody's
// concern; then the tray, whose failure only goes to standard error.
Status send_to_both_pages_then_tray(platform::Shell& shell, const std::string& payload) {
  if (auto sent =
          emit_event_to_label(shell, kMainWindowLabel, event_names::kRefreshSettings, payload);
      !sent)
    return sent;
  (void)emit_event_to_label(shell, kSettingsWindowLabel, event_names::kRefreshSettings, payload);
  if (auto tray = refresh_tray_menu(shell); !tray) {
    write_stderr_line("refresh_tray_menu failed: ", tray.error());
  }
  return {};
}

}  // namespace

Status broadcast_settings_refresh(platform::Shell& shell) {
  auto state = get_app_state(shell);
  if (!state) return make_error("app state unavailable");
  auto view = settings_view(shell, *state);
  if (!view) return make_error(view.error());
  return send_to_both_pages_then_tray(shell, view.value().dump());
}

Status reset_to_originals_routine(platform::Shell& shell, const AppState& state) {
  auto reset = reset_settings(state.settings_path);
  if (!reset) return make_error(reset.error());
  register_global_shortcuts(shell);
  return send_to_both_pages_then_tray(shell, reset.value().dump());
}

}  // namespace vellumio
