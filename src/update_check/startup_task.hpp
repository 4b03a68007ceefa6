// The start-up task: the update check that runs once, shortly after set-up,
// on the async runtime; it tells the overlay page of a newer version and then
// refreshes the settings views of both pages and the tray texts.
#pragma once

#include <chrono>

#include "platform/shell.hpp"

namespace vellumio {

// How long after set-up the check starts, so it never competes with the
// first paint of the overlay.
inline constexpr std::chrono::milliseconds kStartupUpdateCheckDelay{500};

// How long a newer version's notice waits for the overlay page to listen
// for it. The page usually boots a second or more after set-up, later than
// the check ends; an event sent before it listens would be lost for good.
inline constexpr std::chrono::milliseconds kUpdateNoticeListenerWait{15000};

// Schedules run_startup_update_check after kStartupUpdateCheckDelay on the
// async runtime; nothing waits for it. Any thread.
void start_startup_update_check(platform::Shell& shell);

// The task itself. Without the shared state it ends at once; otherwise, for
// a newer version only, it waits up to `listener_wait` for the overlay page
// to listen and sends it update_available; then it runs the refresh step in
// every case. Failures are dropped. Any thread but the main one: it waits
// for the web service and the page.
void run_startup_update_check(platform::Shell& shell,
                              std::chrono::milliseconds listener_wait = kUpdateNoticeListenerWait);

}  // namespace vellumio
