// dispatch_command: the program's handler for every page command that is not
// one of the shell's own. Finds the command by exact name, reads the shared
// state and the arguments in table order, runs the handler on the main
// thread or as a task, and answers the page exactly once.
#pragma once

#include <functional>
#include <string_view>

#include "channel/command_call.hpp"
#include "platform/shell.hpp"

namespace vellumio {

using HandlerLookup = std::function<CommandHandler(std::string_view name)>;

// Main thread. False for a name outside the table: the call is left
// unanswered for the caller's not-found text. True otherwise, also for the
// asynchronous commands, whose answer comes later from their task.
bool dispatch_command(platform::Shell& shell, const platform::PageCall& call);

// The same with another handler wiring (tests).
bool dispatch_command(platform::Shell& shell, const platform::PageCall& call, HandlerLookup lookup);

}  // namespace vellumio
