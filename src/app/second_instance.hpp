// on_second_instance: the single-instance guard's callback in the running
// instance when the program is started again.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.hpp"

namespace vellumio {

// Main thread. Shows and focuses the overlay; an error is dropped. The
// second start's arguments and folder are not used.
void on_second_instance(platform::Shell& shell, const std::vector<std::string>& args,
                        const std::string& cwd);

}  // namespace vellumio
