// The program's shell refuses what every shell refuses: the table the unit
// tests' fake runs too (tests/unit/platform/shell_refusals.hpp). The window
// refusals need no display; the shortcut ones register a real key grab on an
// X server of the test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/shell_refusals.hpp"

namespace vellumio::platform::gtk {
namespace {

// Xvfb on a display number it chooses itself, until destroyed.
class OwnXServer {
 public:
  OwnXServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),   "-nolisten", "tcp",
                          "-screen", "0",          "640x480x24", nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDERR_FILENO);
      execvp(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    close(ready[1]);
    // Xvfb writes its display number once it accepts clients; an end of
    // file instead means it did not start.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::unique_ptr<GtkShell> shell_without_display() {
  remember_main_thread();
  ShellOptions options;
  options.app_id = "br.korvane.vellumio.test";
  options.app_name = "Vellumio";
  options.origin = "vellumio://localhost";
  return std::make_unique<GtkShell>(std::move(options), nullptr, nullptr);
}

TEST(GtkShellRefusals, WindowCallsRefuseWhatEveryShellRefuses) {
  auto shell = shell_without_display();
  platform::testing::expect_window_refusals(*shell, "main");
}

TEST(GtkShellRefusals, TheKeyServiceRefusesUnreadableTextsAndSecondSpellings) {
  OwnXServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ASSERT_EQ(setenv("DISPLAY", server.display().c_str(), 1), 0);
  ASSERT_EQ(unsetenv("WAYLAND_DISPLAY"), 0);  // the X11 grab, not the portal
  auto shell = shell_without_display();
  platform::testing::expect_shortcut_refusals(shell->shortcuts());
}

}  // namespace
}  // namespace vellumio::platform::gtk
