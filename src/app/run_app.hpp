// The process's start: error reporting, the shell's options, the generated
// context on a thread with a large stack, then the shell's event loop for the
// rest of the process's life.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "error_reporting/error_reporting.hpp"
#include "platform/shell.hpp"
#include "state/app_context.hpp"

namespace vellumio {

// Calls run_app; never returns.
[[noreturn]] void program_entry();

// Returns only by ending the process.
[[noreturn]] void run_app();

// DSN, release and environment of the native client. `dsn_override` (only
// read in end-to-end builds) points reports at a local test server.
error_reporting::Options native_error_reporting_options(
    std::optional<std::string_view> dsn_override);

// Steps 2-4: identity, the single-instance callback, the set-up hook and the
// page-call router. Serving pages and the icon come with the context.
platform::ShellOptions build_shell_options();

// Gives the options what only the generated context knows: the embedded
// pages with their policy, and the default window icon.
void apply_generated_context(platform::ShellOptions& options, const AppContext& context);

// The message of the fatal stop that follows a failed set-up hook.
std::string setup_failure_message(std::string_view error);

// The global-shortcut service's one handler, installed once the shell exists.
void attach_global_shortcut_handler(platform::Shell& shell);

}  // namespace vellumio
