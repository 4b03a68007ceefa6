// Operations of the test control channel that reach the program's own code
// (e2e builds only): each calls the routine a user's click or key would.
#pragma once

#include "platform/shell.hpp"

namespace vellumio {

// Adds the program's operations to the control channel. Does nothing in
// builds without the channel.
void add_program_test_operations(platform::Shell& shell);

}  // namespace vellumio
