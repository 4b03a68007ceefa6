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

// Schedules run_startup_update_check after kStartupUpdateCheckDelay on the
// async runtime; nothing waits for it. Any thread.
void start_startup_update_check(platform::Shell& shell);

// The task itself. Without the shared state it ends at once; otherwise it
// sends update_available to `main` only for a newer version, then runs the
// refresh step in every case. Failures are dropped. Any thread but the main
// one: it waits for the web service.
void run_startup_update_check(platform::Shell& shell);

}  // namespace vellumio
