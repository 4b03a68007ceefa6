// Window commands of the pages.
#include "commands/window_commands.hpp"

#include "support/stderr_line.hpp"
#include "system/main_window.hpp"
#include "system/settings_window.hpp"

namespace vellumio::commands {

Result<nlohmann::json> hide_app(CommandCall& call) {
  if (auto hidden = hide_main_window(call.shell); !hidden) {
    write_stderr_line("hide_app failed: ", hidden.error());
    return make_error(hidden.error());
  }
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> quit_app(CommandCall& call) {
  platform::Shell& shell = call.shell;
  // The process is ending either way; a window that refuses to close must
  // not keep it alive.
  if (shell.has_window(kSettingsWindowLabel)) (void)shell.close_window(kSettingsWindowLabel);
  if (shell.has_window(kMainWindowLabel)) (void)shell.close_window(kMainWindowLabel);
  shell.request_exit(0);
  // The caller's web view may be gone by now; the responder makes the
  // answer a no-op then.
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> open_settings(CommandCall& call) {
  request_settings_window(call.shell, "appearance");
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> settings_close_window(CommandCall& call) {
  Status closed = hide_settings_window(call.shell);
  if (closed) closed = show_main_window(call.shell);
  if (!closed) {
    write_stderr_line("settings_close_window failed: ", closed.error());
    return make_error(closed.error());
  }
  return nlohmann::json(nullptr);
}

}  // namespace vellumio::commands
