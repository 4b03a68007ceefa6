// The desktop shell as the program sees it: windows that each hold one web
// view, the main-thread event loop, page commands in and events out, the
// async runtime, managed state and the system facilities.
//
// Not for: any rule of the program itself. Everything here is mechanism; the
// rules (which window, which event, which error text) live above the seam and
// are tested against platform/fake. What a call refuses is stated on it and
// kept once, in this class, for every backend (the fake refuses what the
// program's shell refuses).
//
// Thread rule, stated on every method: "main thread only" or "any thread".
// Window operations called off the main thread are posted to the event loop
// and the caller waits for their result, so a caller must hold no lock then.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/facilities.hpp"
#include "platform/state_registry.hpp"
#include "support/result.hpp"

namespace vellumio::platform {

class ScreenCapture;

// Physical pixels of the virtual screen.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Monitor {
  std::string name;
  Rect rect;
  double scale_factor = 1.0;
};

struct WindowAttributes {
  std::string label;
  std::string page;  // path of an embedded page, e.g. "app.html"
  std::string title;
  int width = 800;  // logical pixels
  int height = 600;
  int x = 0;  // logical pixels; ignored when centered
  int y = 0;
  bool centered = false;
  bool resizable = true;
  bool visible = true;
  bool transparent = false;  // window (RGBA visual) and web view background
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;
  // A JSON object the page reads as window.__VELLUMIO__.pageData (frozen);
  // empty: an empty object. Facts the page needs before it can call any
  // command, such as where the settings file lives.
  std::string page_data_json;
  // What a window-manager close request does. Destroy: the window and its
  // web view go away and the label is free again. Notify: nothing happens to
  // the window; on_close_requested runs on the main thread.
  enum class CloseAction { Destroy, Notify };
  CloseAction close_action = CloseAction::Destroy;
  std::function<void()> on_close_requested;
  // What becomes of the window when its page's web process ends (a crash,
  // the out-of-memory killer). Reload: the page loads again in the same
  // window; the third end within a minute ends the program. CloseIfHidden: a
  // hidden window is closed instead, as a window-manager close would (for a
  // page that shows its own window when it boots); a shown one loads again;
  // at the third end within a minute the window is closed, shown or not, and
  // the program runs on.
  enum class LostPage { Reload, CloseIfHidden };
  LostPage lost_page = LostPage::Reload;
};

// The one-shot answer channel of a page call. Any thread. The first answer
// wins; later ones and answers to a web view that has gone away do nothing.
class Responder {
 public:
  virtual ~Responder() = default;
  // value_json: a complete JSON text (e.g. "null", "\"1.1.101\"", "{...}").
  virtual void resolve(std::string value_json) = 0;
  virtual void reject(std::string error_text) = 0;
};

// One command call from a page: the injected script posts {cmd, args}.
struct PageCall {
  std::string label;      // label of the calling window
  std::string page_uri;   // URI of the calling page at the time of the call
  std::string name;       // the command name, untouched
  std::string args_json;  // the args member as JSON text ("{}" when absent)
  std::shared_ptr<Responder> responder;
};

// An answer to a request of a web view for the application origin.
struct PageAnswer {
  std::string body;
  std::string content_type;
  std::optional<std::string> content_security_policy;
};

// RGBA, 8 bits per channel, rows top-down without padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowInfo {
  std::string label;
  bool visible = false;
  Rect rect;  // outer position and size in physical pixels
};

class Shell {
 public:
  virtual ~Shell() = default;

  // ---- windows (the lookup rule: one window, one web view, one label) ----
  // Any thread. Fails when a window with this label exists already.
  virtual Status create_window(const WindowAttributes& spec) = 0;
  // Any thread.
  virtual bool has_window(const std::string& label) = 0;
  // Any thread. Each fails with the shell's text when the window is missing
  // or the operation cannot be delivered.
  virtual Status show_window(const std::string& label) = 0;
  virtual Status hide_window(const std::string& label) = 0;
  virtual Status close_window(const std::string& label) = 0;
  virtual Status focus_window(const std::string& label) = 0;
  virtual Status set_always_on_top(const std::string& label, bool on) = 0;
  virtual Status set_visible_on_all_workspaces(const std::string& label, bool on) = 0;
  virtual Status set_skip_taskbar(const std::string& label, bool on) = 0;
  virtual Status set_position(const std::string& label, int x, int y) = 0;  // physical
  // Fails without asking the backend when the width or the height is not
  // positive ("a window size must be positive"). Physical pixels.
  Status set_size(const std::string& label, int width, int height);
  // Asks for the window manager's fullscreen state on the monitor that holds
  // `monitor` (physical pixels): some window managers ignore the position an
  // X11 window asks for (Xwayland under weston) but all honour this.
  virtual Status set_fullscreen_on(const std::string& label, const Rect& monitor) = 0;
  virtual Result<bool> is_window_visible(const std::string& label) = 0;
  virtual Result<std::optional<Monitor>> current_monitor(const std::string& label) = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  virtual std::vector<WindowInfo> list_windows() = 0;

  // ---- events to pages ----
  // Any thread. Delivers event `name` with the JSON text `payload_json` to
  // every web view labelled `label`. Fails without asking the backend when
  // the payload is not one JSON text, and fails when no window has the label
  // (errors::no_window_labelled). Name checks belong to the caller.
  Status emit(const std::string& label, const std::string& name, const std::string& payload_json);

  // Any thread. Delivers event `name` with `payload_json` to the page of
  // `label` as emit does, and watches what that window shows. The page's
  // listener answers, once it has committed the frame without the thing the
  // event takes out of view, with that thing's rectangle in page pixels
  // ({"x","y","width","height"}), or null. `done` runs on the main thread
  // once most of that rectangle has changed in the window's pixels and most
  // of those changed pixels have changed on the screen (the display server
  // and a compositor have them); at once when the window is not shown or
  // the page names nothing; with an error when that has not happened within
  // `bound`. Until the next event to that page the window shows no tooltip
  // (one of the thing taken out of view would show on the screen). Answers
  // as emit does; on an error `done` is never called.
  virtual Status emit_and_watch_change(const std::string& label, const std::string& name,
                                       const std::string& payload_json,
                                       std::chrono::milliseconds bound,
                                       std::function<void(Status)> done) = 0;

  // Any thread. Evaluates `js` (an expression or the body of an async
  // function) in the page of `label`; `done` gets the awaited result as JSON
  // text on the main thread. Used by the test control channel.
  virtual void evaluate_script(const std::string& label, const std::string& js,
                               std::function<void(Result<std::string>)> done) = 0;

  // ---- event loop and runtime ----
  // Main thread only. Runs the event loop until request_exit and answers the
  // exit code. Calls ShellOptions::setup once when the loop is ready.
  virtual int run() = 0;
  virtual bool on_main_thread() const = 0;                    // any thread
  virtual void post_to_main(std::function<void()> work) = 0;  // any thread
  // Any thread. Runs `work` on a worker thread of the async runtime.
  virtual void spawn(std::function<void()> work) = 0;
  // Any thread. Runs `work` on a worker after `delay`.
  virtual void spawn_after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
  // Any thread. Starts a detached operating-system thread of its own.
  virtual Status spawn_thread(std::function<void()> work) = 0;
  // Any thread. Ends the event loop; the process exits with `code` after a
  // bounded flush of pending error reports.
  virtual void request_exit(int code) = 0;

  // ---- managed state ----
  virtual StateRegistry& state() = 0;  // any thread

  // ---- system facilities (filled in by later work) ----
  virtual SystemInfo& system() = 0;
  virtual Tray& tray() = 0;
  virtual GlobalShortcuts& shortcuts() = 0;
  virtual LaunchAtLogin& launch_at_login() = 0;
  virtual Opener& opener() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual ScreenCapture& screen_capture() = 0;  // platform/screen_capture.hpp

  // ---- test control channel (e2e builds) ----
  // Main thread only. Adds an operation that the control channel answers by
  // calling `op` with the request's JSON text; the result is the answer value.
  using TestOperation = std::function<Result<std::string>(const std::string& request_json)>;
  virtual void add_test_operation(const std::string& op, TestOperation handler) = 0;

 protected:
  // The backends' halves of set_size and emit, reached only through them, so
  // the rules stated there are kept once for every backend (shell.cpp).
  // resize_window: the size is positive. deliver_event: the payload is JSON;
  // answers false, delivering nothing, when no window has the label.
  virtual Status resize_window(const std::string& label, int width, int height) = 0;
  virtual Result<bool> deliver_event(const std::string& label, const std::string& name,
                                     const std::string& payload_json) = 0;
};

// What the program hands the shell when it builds it.
struct ShellOptions {
  std::string app_id;    // "br.korvane.vellumio": single-instance key, folders
  std::string app_name;  // "Vellumio"
  std::string origin;    // "vellumio://localhost": the only origin pages may have
  std::function<std::optional<PageAnswer>(const std::string& path)> serve_page;  // any thread
  // Main thread, once, when the event loop is ready and before any window exists.
  std::function<Status(Shell&)> setup;
  // Main thread. Every call a page makes, built-in or the program's own.
  std::function<void(Shell&, PageCall)> on_page_call;
  // Main thread, in the running instance, when the program is started again.
  std::function<void(Shell&, std::vector<std::string> args, std::string cwd)> on_second_instance;
  std::optional<Image> default_window_icon;
};

// Builds the program's shell. Defined once per implementation: platform/gtk
// for the program, platform/fake for unit tests (a link-time seam). Starting a
// second instance ends the process inside this call with exit code 0, after
// handing the running instance its arguments. Main thread only.
Result<std::unique_ptr<Shell>> build_program_shell(ShellOptions options);

}  // namespace vellumio::platform
