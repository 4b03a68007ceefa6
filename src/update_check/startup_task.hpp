// The start-up task: the update check that runs once after set-up on the
// async runtime.
#pragma once

#include "platform/shell.hpp"

namespace vellumio {

// Runs on an async worker; nothing waits for it.
void run_startup_update_check(platform::Shell& shell);

}  // namespace vellumio
