// The shell's built-in page commands that our shell implements: event
// listen/unlisten and show/focus of the calling window. The grant is checked
// by the caller.
#pragma once

#include "platform/shell.hpp"

namespace vellumio {

// Answers the call: a listener id, null, the window operation's outcome, or
// the not-implemented text for any other granted command.
void run_builtin_command(platform::Shell& shell, const platform::PageCall& call);

}  // namespace vellumio
