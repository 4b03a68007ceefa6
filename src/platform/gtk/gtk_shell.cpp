// The program's Shell on GTK 3 + WebKitGTK: windows by label, the main loop,
// page calls and events, the async runtime and the facilities.
#include "platform/gtk/gtk_shell.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/facility_errors.hpp"
#include "platform/gtk/async_runtime.hpp"
#include "platform/gtk/control_channel.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/monitors.hpp"
#include "platform/gtk/page_scripts.hpp"
#include "platform/gtk/page_window.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/gtk/window_change.hpp"
#include "platform/gtk/x11_screen_capture.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

constexpr unsigned kWorkers = 4;

// A page whose web process ends this often is not coming back by loading it
// again: the program ends instead of loading it forever.
constexpr std::size_t kPageLossesBeforeGivingUp = 3;
constexpr auto kPageLossWindow = std::chrono::minutes(1);

std::string missing_window(const std::string& label) { return errors::no_window_labelled(label); }

// The rectangle a page answered ({"x","y","width","height"} in its pixels),
// in the window's pixels: whole pixels that cover it. Anything else names
// nothing.
std::optional<WindowArea> page_area(const Result<std::string>& answer, double zoom) {
  if (!answer) return std::nullopt;
  const auto rect = nlohmann::json::parse(answer.value(), nullptr, false);
  if (!rect.is_object()) return std::nullopt;
  double value[4];
  const char* names[4] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    const auto member = rect.find(names[i]);
    if (member == rect.end() || !member->is_number()) return std::nullopt;
    value[i] = member->get<double>() * zoom;
    if (!std::isfinite(value[i]) || std::abs(value[i]) > 1e6) return std::nullopt;
  }
  const int left = static_cast<int>(std::floor(value[0]));
  const int top = static_cast<int>(std::floor(value[1]));
  const int right = static_cast<int>(std::ceil(value[0] + value[2]));
  const int bottom = static_cast<int>(std::ceil(value[1] + value[3]));
  return WindowArea{left, top, right - left, bottom - top};
}

// A termination signal still ends the process at once and by that signal,
// only without leaving this run's files behind.
gboolean end_by_signal(gpointer signal_number) {
  const int signal = GPOINTER_TO_INT(signal_number);
  remove_web_data_folder();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkShell::GtkShell(ShellOptions options, WebKitWebContext* context,
                   std::unique_ptr<SingleInstance> single_instance)
    : options_(std::move(options)),
      context_(context),
      single_instance_(std::move(single_instance)),
      kept_process_(context, options_.origin),
      system_info_(make_system_info(options_.app_id)),
      tray_(make_tray(options_.app_id, options_.app_name)),
      shortcuts_(make_global_shortcuts()),
      launch_at_login_(make_launch_at_login(options_.app_id, options_.app_name)),
      opener_(make_opener()),
      dialogs_(make_dialogs()),
      screen_capture_(make_screen_capture()) {}

GtkShell::~GtkShell() {
  control_channel_.reset();
  // Windows go before the facilities their pages might still call.
  while (!windows_.empty()) windows_.erase(windows_.begin());
  std::lock_guard lock(runtime_mutex_);
  runtime_.reset();
}

// ---- windows ----

PageWindow* GtkShell::find(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

Status GtkShell::with_window(const std::string& label,
                             const std::function<Status(PageWindow&)>& op) {
  return call_on_main<void>([&]() -> Status {
    PageWindow* window = find(label);
    if (!window) return make_error(missing_window(label));
    return op(*window);
  });
}

Status GtkShell::create_window(const WindowAttributes& spec) {
  return call_on_main<void>([&]() -> Status {
    if (windows_.count(spec.label)) return make_error(errors::window_exists_already(spec.label));
    // Pages of windows that stay share one web process. Those of windows
    // the window manager may destroy (the settings window) run in another
    // one, kept between them: a settings page can then neither take the
    // overlay's drawings down with it, nor start a process at each opening
    // (WebKit ends the program when a process it has just started dies
    // before reporting its id).
    WebKitWebView* related = nullptr;
    if (spec.close_action == WindowAttributes::CloseAction::Destroy) {
      related = kept_process_.holder();
    } else {
      for (const auto& [label, window] : windows_) {
        if (window->close_action() == WindowAttributes::CloseAction::Destroy) continue;
        related = window->view();
        break;
      }
    }
    const bool kept = spec.close_action == WindowAttributes::CloseAction::Destroy;
    PageWindowHooks hooks{
        [this](PageCall call) { dispatch_page_call(std::move(call)); },
        [this, kept](const std::string& label) {
          // The erase frees this function with its window: copies first.
          GtkShell* shell = this;
          const bool was_kept = kept;
          shell->windows_.erase(label);
          if (!was_kept) return;
          // Later: the destroyed view lets go of its page when it is freed.
          gtk::post_to_main([shell] {
            bool in_use = false;
            for (const auto& [other, window] : shell->windows_)
              in_use = in_use || window->close_action() == WindowAttributes::CloseAction::Destroy;
            shell->kept_process_.page_destroyed(in_use);
          });
        },
        [this](const Rect& area) { return screen_capture_->capture(area); },
        [this](const std::string& label) { on_page_lost(label); },
    };
    windows_.emplace(
        spec.label, PageWindow::create(spec, context_, related, options_.origin, std::move(hooks)));
    return {};
  });
}

bool GtkShell::has_window(const std::string& label) {
  return call_on_main<bool>([&]() -> Result<bool> { return find(label) != nullptr; })
      .value_or(false);
}

Status GtkShell::show_window(const std::string& label) {
  return with_window(label, [](PageWindow& w) -> Status {
    w.show();
    return {};
  });
}

Status GtkShell::hide_window(const std::string& label) {
  return with_window(label, [](PageWindow& w) -> Status {
    w.hide();
    return {};
  });
}

Status GtkShell::close_window(const std::string& label) {
  // close() ends in windows_.erase: the window must not be touched after it.
  return with_window(label, [](PageWindow& w) -> Status {
    w.close();
    return {};
  });
}

Status GtkShell::focus_window(const std::string& label) {
  return with_window(label, [](PageWindow& w) -> Status {
    w.focus();
    return {};
  });
}

Status GtkShell::set_always_on_top(const std::string& label, bool on) {
  return with_window(label, [on](PageWindow& w) -> Status {
    w.set_keep_above(on);
    return {};
  });
}

Status GtkShell::set_visible_on_all_workspaces(const std::string& label, bool on) {
  return with_window(label, [on](PageWindow& w) -> Status {
    w.set_sticky(on);
    return {};
  });
}

Status GtkShell::set_skip_taskbar(const std::string& label, bool on) {
  return with_window(label, [on](PageWindow& w) -> Status {
    w.set_skip_taskbar(on);
    return {};
  });
}

Status GtkShell::set_position(const std::string& label, int x, int y) {
  return with_window(label, [x, y](PageWindow& w) -> Status {
    w.move_to(x, y);
    return {};
  });
}

Status GtkShell::resize_window(const std::string& label, int width, int height) {
  return with_window(label, [width, height](PageWindow& w) -> Status {
    w.resize_to(width, height);
    return {};
  });
}

Status GtkShell::set_fullscreen_on(const std::string& label, const Rect& monitor) {
  return with_window(label, [&monitor](PageWindow& w) -> Status {
    auto number = monitor_number_of(monitor);
    if (!number)
      return make_error("no monitor shows the rectangle " + std::to_string(monitor.x) + "," +
                        std::to_string(monitor.y) + " " + std::to_string(monitor.width) + "x" +
                        std::to_string(monitor.height));
    w.fullscreen_on(number.value());
    return {};
  });
}

Result<bool> GtkShell::is_window_visible(const std::string& label) {
  return call_on_main<bool>([&]() -> Result<bool> {
    PageWindow* window = find(label);
    if (!window) return make_error(missing_window(label));
    return window->visible();
  });
}

Result<std::optional<Monitor>> GtkShell::current_monitor(const std::string& label) {
  return call_on_main<std::optional<Monitor>>([&]() -> Result<std::optional<Monitor>> {
    PageWindow* window = find(label);
    if (!window) return make_error(missing_window(label));
    return monitor_of_window(window->window());
  });
}

Result<std::optional<Monitor>> GtkShell::primary_monitor() {
  return call_on_main<std::optional<Monitor>>(
      []() -> Result<std::optional<Monitor>> { return gtk::primary_monitor(); });
}

std::vector<WindowInfo> GtkShell::list_windows() {
  auto listed = call_on_main<std::vector<WindowInfo>>([&]() -> Result<std::vector<WindowInfo>> {
    std::vector<WindowInfo> list;
    for (const auto& [label, window] : windows_)
      list.push_back({label, window->visible(), window->outer_rect()});
    return list;
  });
  return listed ? std::move(listed).value() : std::vector<WindowInfo>{};
}

void GtkShell::on_page_lost(const std::string& label) {
  auto losses = page_losses_.try_emplace(label, kPageLossesBeforeGivingUp, kPageLossWindow).first;
  if (losses->second.reached(std::chrono::steady_clock::now())) {
    const std::string ended = "the web process of window \"" + label + "\" ended " +
                              std::to_string(kPageLossesBeforeGivingUp) +
                              " times within a minute; ";
    PageWindow* window = find(label);
    // A window that comes and goes is given up, not the program with the
    // other windows' pages.
    if (window && window->lost_page() == WindowAttributes::LostPage::CloseIfHidden) {
      write_stderr_line(ended, "the window is closed");
      gtk::post_to_main([this, label] {
        if (PageWindow* lost = find(label)) lost->close();
      });
      return;
    }
    write_stderr_line(ended, "the program ends");
    request_exit(1);
    return;
  }
  // Not from inside WebKit's signal: closing destroys the view that emits it.
  gtk::post_to_main([this, label] { bring_back_page(label); });
}

void GtkShell::bring_back_page(const std::string& label) {
  PageWindow* window = find(label);
  if (!window) return;
  if (window->lost_page() == WindowAttributes::LostPage::CloseIfHidden && !window->visible()) {
    write_stderr_line("window \"" + label + "\" is closed; it is built again when next opened");
    window->close();  // ends in windows_.erase: not touched after this
    return;
  }
  write_stderr_line("window \"" + label + "\" loads its page again; what it held is lost");
  window->reload();
}

// ---- events to pages ----

Result<bool> GtkShell::deliver_event(const std::string& label, const std::string& name,
                                     const std::string& payload_json) {
  return call_on_main<bool>([&]() -> Result<bool> {
    PageWindow* window = find(label);
    if (!window) return false;
    // The next event after one that took something out of view ends that.
    window->hold_tooltips(false);
    gtk::deliver_event(window->view(), name, payload_json);
    return true;
  });
}

Status GtkShell::emit_and_watch_change(const std::string& label, const std::string& name,
                                       const std::string& payload_json,
                                       std::chrono::milliseconds bound,
                                       std::function<void(Status)> done) {
  if (!nlohmann::json::accept(payload_json))
    return make_error("the payload of event " + name + " is not JSON");
  return with_window(label, [&](PageWindow& w) -> Status {
    // Nor may the tooltip of what leaves (the camera button's) show, until
    // the next event to this page.
    w.hold_tooltips(true);
    WebKitWebView* view = w.view();
    // The page answers in its own pixels; the window's are those times the zoom.
    gtk::AskForArea ask = [view, name, payload_json](auto answered) {
      g_object_ref(view);
      gtk::deliver_event_for_answer(view, name, payload_json,
                                    [view, answered](const Result<std::string>& answer) {
                                      const double zoom = webkit_web_view_get_zoom_level(view);
                                      g_object_unref(view);
                                      answered(page_area(answer, zoom));
                                    });
    };
    gtk::watch_area_change(w.window(), GTK_WIDGET(view), bound, ask, [done](bool changed) {
      done(changed ? Status{} : make_error("nothing changed on the screen"));
    });
    return {};
  });
}

void GtkShell::evaluate_script(const std::string& label, const std::string& js,
                               std::function<void(Result<std::string>)> done) {
  auto work = [this, label, js, done = std::move(done)]() mutable {
    PageWindow* window = find(label);
    if (!window) return done(make_error(missing_window(label)));
    evaluate_in_page(window->view(), js, std::move(done));
  };
  if (gtk::on_main_thread()) {
    work();
  } else {
    gtk::post_to_main(std::move(work));
  }
}

// ---- page calls and later starts ----

void GtkShell::dispatch_page_call(PageCall call) {
  // The first call comes from the overlay's page once it runs: the kept
  // process starts then, before any opening of the settings window, and
  // after the overlay's page has had the machine to itself.
  if (!kept_process_started_) {
    kept_process_started_ = true;
    kept_process_.start();
  }
  auto responder = call.responder;
  if (!options_.on_page_call) {
    responder->reject("command " + call.name + " not found");
    return;
  }
  const std::string name = call.name;
  try {
    options_.on_page_call(*this, std::move(call));
  } catch (const std::exception& e) {
    responder->reject("command " + name + " failed: " + e.what());
  } catch (...) {
    responder->reject("command " + name + " failed");
  }
}

Status GtkShell::listen_for_later_starts() {
  if (!single_instance_) return {};
  return single_instance_->listen(
      [this](StartRequest request) { on_later_start(std::move(request)); });
}

void GtkShell::on_later_start(StartRequest request) {
  // The callback may show windows: it waits until set-up has built them.
  if (!setup_done_) {
    early_starts_.push_back(std::move(request));
    return;
  }
  if (options_.on_second_instance)
    options_.on_second_instance(*this, std::move(request.args), std::move(request.cwd));
}

// ---- event loop and runtime ----

void GtkShell::run_setup() {
  Status status = options_.setup ? options_.setup(*this) : Status{};
  if (!status) {
    exit_code_ = 1;
    gtk_main_quit();
    return;
  }
  setup_done_ = true;
  std::vector<StartRequest> early;
  early.swap(early_starts_);
  for (auto& request : early) on_later_start(std::move(request));
}

void GtkShell::start_control_channel() {
#ifdef VELLUMIO_E2E
  const char* path = std::getenv("VELLUMIO_E2E_SOCKET");
  if (!path || !*path) return;
  ControlHooks hooks{
      [this](const std::string& label, const std::string& js,
             std::function<void(Result<std::string>)> done) {
        evaluate_script(label, js, std::move(done));
      },
      [this] { return list_windows(); },
      [this](const std::string& label) {
        return with_window(label, [](PageWindow& w) -> Status {
          w.request_close();
          return {};
        });
      },
      [this](const std::string& op) -> const TestOperation* {
        auto it = test_operations_.find(op);
        return it == test_operations_.end() ? nullptr : &it->second;
      },
  };
  auto channel = ControlChannel::start(path, std::move(hooks));
  if (!channel) {
    write_stderr_line("test control channel: ", channel.error());
    return;
  }
  control_channel_ = std::move(channel.value());
#endif
}

int GtkShell::run() {
  if (running_) return 1;
  running_ = true;
  start_control_channel();
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer self) -> gboolean {
        static_cast<GtkShell*>(self)->run_setup();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(signal, end_by_signal, GINT_TO_POINTER(signal));
  gtk_main();
  stop_main_thread_calls();
  remove_web_data_folder();
  return exit_code_;
}

bool GtkShell::on_main_thread() const { return gtk::on_main_thread(); }

void GtkShell::post_to_main(std::function<void()> work) { gtk::post_to_main(std::move(work)); }

AsyncRuntime& GtkShell::runtime() {
  std::lock_guard lock(runtime_mutex_);
  if (!runtime_) runtime_ = std::make_unique<AsyncRuntime>(kWorkers);
  return *runtime_;
}

void GtkShell::spawn(std::function<void()> work) { runtime().spawn(std::move(work)); }

void GtkShell::spawn_after(std::chrono::milliseconds delay, std::function<void()> work) {
  runtime().spawn_after(delay, std::move(work));
}

Status GtkShell::spawn_thread(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
    return {};
  } catch (const std::system_error& e) {
    return make_error(std::string("cannot start a thread: ") + e.what());
  }
}

void GtkShell::request_exit(int code) {
  exit_code_ = code;
  gtk::post_to_main([] {
    if (gtk_main_level() > 0) gtk_main_quit();
  });
}

void GtkShell::add_test_operation(const std::string& op, TestOperation handler) {
  test_operations_[op] = std::move(handler);
}

}  // namespace vellumio::platform::gtk
