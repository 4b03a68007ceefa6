// The program's Shell on GTK 3 + WebKitGTK: windows by label, the main loop,
// page calls and events, the async runtime and the facilities.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gtk/kept_web_process.hpp"
#include "platform/gtk/single_instance.hpp"
#include "platform/screen_capture.hpp"
#include "platform/shell.hpp"
#include "support/repeat_limit.hpp"

// Declared as an incomplete type so this header needs no WebKit include; the shell only ever holds
// a pointer to it.
typedef struct _WebKitWebContext WebKitWebContext;

namespace vellumio::platform::gtk {

// Declared only: this header holds these types through unique_ptr or returns them by pointer and
// reference, never by value.
class AsyncRuntime;
class ControlChannel;
class PageWindow;

class GtkShell final : public Shell {
 public:
  // Main thread, after GTK is initialised.
  GtkShell(ShellOptions options, WebKitWebContext* context,
           std::unique_ptr<SingleInstance> single_instance);
  // Declared here and defined out of line so that the unique_ptr members of the incomplete types
  // declared above are destroyed where those types are complete; a destructor defaulted in this
  // header would not compile.
  ~GtkShell() override;

  Status create_window(const WindowAttributes& spec) override;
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
  // Returns nothing: the script's result, or its failure, arrives only through done.
  void evaluate_script(const std::string& label, const std::string& js,
                       std::function<void(Result<std::string>)> done) override;

  int run() override;
  bool on_main_thread() const override;
  void post_to_main(std::function<void()> work) override;
  void spawn(std::function<void()> work) override;
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> work) override;
  Status spawn_thread(std::function<void()> work) override;
  void request_exit(int code) override;

  // state_ is a plain member, so the returned reference stays valid for as long as the shell
  // lives.
  StateRegistry& state() override { return state_; }

  // Each of these dereferences its owned pointer with no check, so the facility must exist before
  // it is asked for; the reference then lives as long as the shell.
  SystemInfo& system() override { return *system_info_; }
  Tray& tray() override { return *tray_; }
  GlobalShortcuts& shortcuts() override { return *shortcuts_; }
  LaunchAtLogin& launch_at_login() override { return *launch_at_login_; }
  Opener& opener() override { return *opener_; }
  Dialogs& dialogs() override { return *dialogs_; }
  ScreenCapture& screen_capture() override { return *screen_capture_; }

  void add_test_operation(const std::string& op, TestOperation handler) override;

  // Main thread. Starts serving later starts of the program.
  Status listen_for_later_starts();

 protected:
  // Protected in a final class: code outside GtkShell reaches these only through the virtual calls
  // of Shell's own code.
  Status resize_window(const std::string& label, int width, int height) override;
  Result<bool> deliver_event(const std::string& label, const std::string& name,
                             const std::string& payload_json) override;

 private:
  // Main thread only.
  PageWindow* find(const std::string& label);
  Status with_window(const std::string& label, const std::function<Status(PageWindow&)>& op);
  void dispatch_page_call(PageCall call);
  void on_page_lost(const std::string& label);
  void bring_back_page(const std::string& label);
  void on_later_start(StartRequest request);
  void run_setup();
  void start_control_channel();
  AsyncRuntime& runtime();

  ShellOptions options_;
  WebKitWebContext* context_;
  std::unique_ptr<SingleInstance> single_instance_;
  // Keyed by label, so there is at most one window per label and iteration runs in label order;
  // std::map nodes never move, so a PageWindow pointer stays valid until its entry is erased.
  std::map<std::string, std::unique_ptr<PageWindow>> windows_;  // main thread only
  std::map<std::string, TestOperation> test_operations_;        // main thread only
  // One counter per window label, so losses of one window's page do not count against another's.
  std::map<std::string, RepeatLimit> page_losses_;              // main thread only
  // The web process of the windows the window manager may destroy.
  KeptWebProcess kept_process_;  // main thread only
  bool kept_process_started_ = false;
  bool setup_done_ = false;
  std::vector<StartRequest> early_starts_;
  bool running_ = false;
  // Atomic, unlike the flags above, so that a write on one thread and a read on another do not
  // race.
  std::atomic<int> exit_code_{0};

  StateRegistry state_;
  std::unique_ptr<SystemInfo> system_info_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<GlobalShortcuts> shortcuts_;
  std::unique_ptr<LaunchAtLogin> launch_at_login_;
  std::unique_ptr<Opener> opener_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<ScreenCapture> screen_capture_;
  std::unique_ptr<ControlChannel> control_channel_;

  // Guards runtime_, which is created on first use and may be asked for from more than one thread.
  std::mutex runtime_mutex_;
  std::unique_ptr<AsyncRuntime> runtime_;  // created on first use; last to go
};

}  // namespace vellumio::platform::gtk
