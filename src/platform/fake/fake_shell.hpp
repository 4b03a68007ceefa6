// FakeShell: the in-memory Shell of the unit tests. Every call is recorded
// in the call log as a readable string ("create_window main", "show main",
// "emit settings settings_navigate_tab \"appearance\"", "request_exit 0"),
// any of them can be told to fail, windows keep a visible flag, monitors are
// set by the test, and work for other threads waits in a queue until the
// test runs it (post_to_main runs inline).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/call_log.hpp"
#include "platform/fake/fake_facilities.hpp"
#include "platform/fake/fake_screen_capture.hpp"
#include "platform/shell.hpp"

namespace vellumio::platform::fake {

struct FakeWindow {
  WindowAttributes attributes;
  bool visible = false;
  bool focused = false;
  Rect rect;  // physical pixels
};

class FakeShell : public Shell {
 public:
  explicit FakeShell(ShellOptions options = {});

  // ---- scripting and inspection ----
  CallLog& log() { return log_; }
  std::vector<std::string> calls() const { return log_.entries(); }
  // See CallLog::fail: "show", "show main", "emit settings", "spawn_thread"...
  void fail(std::string rule, std::string text) { log_.fail(std::move(rule), std::move(text)); }

  // A window as if built earlier; nothing is recorded.
  void add_window(const std::string& label, bool visible);
  std::optional<FakeWindow> window(const std::string& label) const;
  // A window-manager close request: Notify runs on_close_requested,
  // Destroy removes the window.
  void request_close(const std::string& label);

  void set_monitors(std::optional<Monitor> current, std::optional<Monitor> primary);

  // Runs queued spawn/spawn_after/spawn_thread work, including work queued
  // meanwhile, in order; answers how many ran.
  std::size_t run_pending();
  // Runs the first queued piece of work only; false when there was none.
  bool run_next();
  std::size_t pending() const;

  // emit_and_watch_change answers at once (ok, or the failure asked for)
  // unless changes are held; held watchers wait until they are released.
  void hold_window_changes() { hold_window_changes_ = true; }
  void release_window_changes();

  std::optional<int> exit_code() const;
  const ShellOptions& options() const { return options_; }
  void set_on_main_thread(bool on_main) { on_main_thread_ = on_main; }

  FakeSystemInfo& fake_system() { return system_; }
  FakeTray& fake_tray() { return tray_; }
  FakeGlobalShortcuts& fake_shortcuts() { return shortcuts_; }
  FakeLaunchAtLogin& fake_launch_at_login() { return launch_at_login_; }
  FakeOpener& fake_opener() { return opener_; }
  FakeDialogs& fake_dialogs() { return dialogs_; }
  FakeScreenCapture& fake_screen_capture() { return screen_capture_; }

  // ---- Shell ----
  Status create_window(const WindowAttributes& attributes) override;
  bool has_window(const std::string& label) override;
  Status show_window(const std::string& label) override;
  Status hide_window(const std::string& label) override;
  Status close_window(const std::string& label) override;
  Status focus_window(const std::string& label) override;
  Status set_always_on_top(const std::string& label, bool on) override;
  Status set_visible_on_all_workspaces(const std::string& label, bool on) override;
  Status set_skip_taskbar(const std::string& label, bool on) override;
  Status set_position(const std::string& label, int x, int y) override;
  Status set_fullscreen_on(const std::string& label, const Rect& monitor) override;
  Result<bool> is_window_visible(const std::string& label) override;
  Result<std::optional<Monitor>> current_monitor(const std::string& label) override;
  Result<std::optional<Monitor>> primary_monitor() override;
  std::vector<WindowInfo> list_windows() override;

  Status emit_and_watch_change(const std::string& label, const std::string& name,
                               const std::string& payload_json, std::chrono::milliseconds bound,
                               std::function<void(Status)> done) override;
  void evaluate_script(const std::string& label, const std::string& js,
                       std::function<void(Result<std::string>)> done) override;

  // Calls the set-up hook, then runs the queued work; answers the exit code
  // asked for (0 when none), or 1 when the set-up hook failed.
  int run() override;
  bool on_main_thread() const override { return on_main_thread_; }
  void post_to_main(std::function<void()> work) override { work(); }
  void spawn(std::function<void()> work) override;
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> work) override;
  Status spawn_thread(std::function<void()> work) override;
  void request_exit(int code) override;

  StateRegistry& state() override { return state_; }

  SystemInfo& system() override { return system_; }
  Tray& tray() override { return tray_; }
  GlobalShortcuts& shortcuts() override { return shortcuts_; }
  LaunchAtLogin& launch_at_login() override { return launch_at_login_; }
  Opener& opener() override { return opener_; }
  Dialogs& dialogs() override { return dialogs_; }
  ScreenCapture& screen_capture() override { return screen_capture_; }

  void add_test_operation(const std::string& op, TestOperation handler) override;

 protected:
  // Records "set_size <label> <w> <h>" and "emit <label> <name> <payload>";
  // an emit to a missing window is recorded, then delivers nothing.
  Status resize_window(const std::string& label, int width, int height) override;
  Result<bool> deliver_event(const std::string& label, const std::string& name,
                             const std::string& payload_json) override;

 private:
  // Records `entry`, then applies `change` to the window `label` unless a
  // failure was asked for or the window is missing.
  Status window_op(std::string entry, const std::string& label,
                   const std::function<void(FakeWindow&)>& change);
  void enqueue(std::function<void()> work);

  ShellOptions options_;
  CallLog log_;
  StateRegistry state_;
  FakeSystemInfo system_;
  FakeTray tray_{log_};
  FakeGlobalShortcuts shortcuts_{log_};
  FakeLaunchAtLogin launch_at_login_{log_};
  FakeOpener opener_{log_};
  FakeDialogs dialogs_{log_};
  FakeScreenCapture screen_capture_{log_};

  mutable std::mutex mutex_;
  std::map<std::string, FakeWindow> windows_;
  std::optional<Monitor> current_monitor_;
  std::optional<Monitor> primary_monitor_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
  std::map<std::string, TestOperation> test_operations_;
  bool on_main_thread_ = true;
  bool hold_window_changes_ = false;
  std::vector<std::function<void(Status)>> held_changes_;
};

}  // namespace vellumio::platform::fake
