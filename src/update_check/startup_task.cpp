#include "update_check/startup_task.hpp"

#include "channel/events.hpp"
#include "channel/page_listeners.hpp"
#include "state/app_state.hpp"
#include "system/main_window.hpp"
#include "system/settings_refresh.hpp"
#include "update_check/latest_version.hpp"
#include "update_check/update_outcome.hpp"

namespace vellumio {

void start_startup_update_check(platform::Shell& shell) {
  shell.spawn_after(kStartupUpdateCheckDelay, [&shell] { run_startup_update_check(shell); });
}

void run_startup_update_check(platform::Shell& shell, std::chrono::milliseconds listener_wait) {
  auto state = get_app_state(shell);
  if (!state) return;
  const std::string current = current_version_text();
  if (auto notice = update_notice(current, fetch_latest_version(*state), state->api_base_url)) {
    // Sent after the wait even when nobody listens: a page that never came
    // up has nothing to show it with, and the refresh must still follow.
    (void)page_listeners(shell).wait_for(kMainWindowLabel,
                                         std::string(event_names::kUpdateAvailable), listener_wait);
    (void)emit_event_to_label(shell, kMainWindowLabel, event_names::kUpdateAvailable,
                              notice->dump());
  }
  (void)broadcast_settings_refresh(shell);
}

}  // namespace vellumio
