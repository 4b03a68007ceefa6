// The start-up task. The update check itself is added by later work; until
// then the task ends at once without a check.
#include "update_check/startup_task.hpp"

namespace vellumio {

void run_startup_update_check(platform::Shell&) {}

}  // namespace vellumio
