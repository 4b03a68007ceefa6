// The in-memory shell, and build_program_shell for the unit tests.
#include "platform/fake/fake_shell.hpp"

#include <utility>

#include "platform/facility_errors.hpp"

namespace vellumio::platform::fake {
namespace {

Error missing_window(const std::string& label) {
  return make_error(errors::no_window_labelled(label));
}

std::string flag(bool on) { return on ? "true" : "false"; }

}  // namespace

FakeShell::FakeShell(ShellOptions options) : options_(std::move(options)) {}

void FakeShell::add_window(const std::string& label, bool visible) {
  std::lock_guard lock(mutex_);
  FakeWindow window;
  window.attributes.label = label;
  window.visible = visible;
  windows_[label] = std::move(window);
}

std::optional<FakeWindow> FakeShell::window(const std::string& label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

void FakeShell::request_close(const std::string& label) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    if (it == windows_.end()) return;
    if (it->second.attributes.close_action == WindowAttributes::CloseAction::Destroy) {
      windows_.erase(it);
      return;
    }
    notify = it->second.attributes.on_close_requested;
  }
  if (notify) notify();
}

void FakeShell::set_monitors(std::optional<Monitor> current, std::optional<Monitor> primary) {
  std::lock_guard lock(mutex_);
  current_monitor_ = std::move(current);
  primary_monitor_ = std::move(primary);
}

std::size_t FakeShell::run_pending() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
    ++ran;
  }
}

bool FakeShell::run_next() {
  std::function<void()> work;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    work = std::move(queue_.front());
    queue_.pop_front();
  }
  work();
  return true;
}

std::size_t FakeShell::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::optional<int> FakeShell::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

Status FakeShell::window_op(std::string entry, const std::string& label,
                            const std::function<void(FakeWindow&)>& change) {
  if (auto s = log_.record(std::move(entry)); !s) return s;
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return missing_window(label);
  change(it->second);
  return {};
}

Status FakeShell::create_window(const WindowAttributes& attributes) {
  if (auto s = log_.record("create_window " + attributes.label); !s) return s;
  std::lock_guard lock(mutex_);
  if (windows_.count(attributes.label))
    return make_error(errors::window_exists_already(attributes.label));
  FakeWindow window;
  window.attributes = attributes;
  window.visible = attributes.visible;
  window.rect = Rect{attributes.x, attributes.y, attributes.width, attributes.height};
  windows_[attributes.label] = std::move(window);
  return {};
}

bool FakeShell::has_window(const std::string& label) {
  std::lock_guard lock(mutex_);
  return windows_.count(label) > 0;
}

Status FakeShell::show_window(const std::string& label) {
  return window_op("show " + label, label, [](FakeWindow& w) { w.visible = true; });
}

Status FakeShell::hide_window(const std::string& label) {
  return window_op("hide " + label, label, [](FakeWindow& w) {
    w.visible = false;
    w.focused = false;
  });
}

Status FakeShell::close_window(const std::string& label) {
  if (auto s = log_.record("close " + label); !s) return s;
  std::lock_guard lock(mutex_);
  if (windows_.erase(label) == 0) return missing_window(label);
  return {};
}

Status FakeShell::focus_window(const std::string& label) {
  return window_op("focus " + label, label, [this](FakeWindow& w) {
    for (auto& [other_label, other] : windows_) other.focused = false;
    w.focused = true;
  });
}

Status FakeShell::set_always_on_top(const std::string& label, bool on) {
  return window_op("always_on_top " + label + " " + flag(on), label,
                   [on](FakeWindow& w) { w.attributes.always_on_top = on; });
}

Status FakeShell::set_visible_on_all_workspaces(const std::string& label, bool on) {
  return window_op("visible_on_all_workspaces " + label + " " + flag(on), label,
                   [](FakeWindow&) {});
}

Status FakeShell::set_skip_taskbar(const std::string& label, bool on) {
  return window_op("skip_taskbar " + label + " " + flag(on), label,
                   [on](FakeWindow& w) { w.attributes.skip_taskbar = on; });
}

Status FakeShell::set_position(const std::string& label, int x, int y) {
  return window_op("set_position " + label + " " + std::to_string(x) + " " + std::to_string(y),
                   label, [x, y](FakeWindow& w) {
                     w.rect.x = x;
                     w.rect.y = y;
                   });
}

Status FakeShell::resize_window(const std::string& label, int width, int height) {
  return window_op("set_size " + label + " " + std::to_string(width) + " " + std::to_string(height),
                   label, [width, height](FakeWindow& w) {
                     w.rect.width = width;
                     w.rect.height = height;
                   });
}

Status FakeShell::set_fullscreen_on(const std::string& label, const Rect& monitor) {
  return window_op("fullscreen_on " + label + " " + std::to_string(monitor.x) + " " +
                       std::to_string(monitor.y) + " " + std::to_string(monitor.width) + " " +
                       std::to_string(monitor.height),
                   label, [monitor](FakeWindow& w) { w.rect = monitor; });
}

Result<bool> FakeShell::is_window_visible(const std::string& label) {
  bool visible = false;
  auto s = window_op("is_visible " + label, label, [&](FakeWindow& w) { visible = w.visible; });
  if (!s) return make_error(s.error());
  return visible;
}

Result<std::optional<Monitor>> FakeShell::current_monitor(const std::string& label) {
  auto s = window_op("current_monitor " + label, label, [](FakeWindow&) {});
  if (!s) return make_error(s.error());
  std::lock_guard lock(mutex_);
  return Result<std::optional<Monitor>>(current_monitor_);
}

Result<std::optional<Monitor>> FakeShell::primary_monitor() {
  if (auto s = log_.record("primary_monitor"); !s) return make_error(s.error());
  std::lock_guard lock(mutex_);
  return Result<std::optional<Monitor>>(primary_monitor_);
}

std::vector<WindowInfo> FakeShell::list_windows() {
  std::lock_guard lock(mutex_);
  std::vector<WindowInfo> infos;
  for (const auto& [label, window] : windows_)
    infos.push_back({label, window.visible, window.rect});
  return infos;
}

Result<bool> FakeShell::deliver_event(const std::string& label, const std::string& name,
                                      const std::string& payload_json) {
  if (auto s = log_.record("emit " + label + " " + name + " " + payload_json); !s)
    return make_error(s.error());
  return has_window(label);
}

Status FakeShell::emit_and_watch_change(const std::string& label, const std::string& name,
                                        const std::string& payload_json,
                                        std::chrono::milliseconds bound,
                                        std::function<void(Status)> done) {
  if (Status sent = emit(label, name, payload_json); !sent) return sent;
  if (auto s = log_.record("watch_window_change " + label + " " + std::to_string(bound.count()));
      !s) {
    done(s);
    return {};
  }
  {
    std::lock_guard lock(mutex_);
    if (hold_window_changes_) {
      held_changes_.push_back(std::move(done));
      return {};
    }
  }
  done({});
  return {};
}

void FakeShell::release_window_changes() {
  std::vector<std::function<void(Status)>> held;
  {
    std::lock_guard lock(mutex_);
    hold_window_changes_ = false;
    held.swap(held_changes_);
  }
  for (auto& done : held) done({});
}

void FakeShell::evaluate_script(const std::string& label, const std::string&,
                                std::function<void(Result<std::string>)> done) {
  auto s = log_.record("evaluate " + label);
  if (done) done(make_error(s ? "the fake shell runs no scripts" : s.error()));
}

int FakeShell::run() {
  (void)log_.record("run");
  if (options_.setup) {
    if (auto s = options_.setup(*this); !s) return 1;
  }
  run_pending();
  return exit_code().value_or(0);
}

void FakeShell::enqueue(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void FakeShell::spawn(std::function<void()> work) {
  (void)log_.record("spawn");
  enqueue(std::move(work));
}

void FakeShell::spawn_after(std::chrono::milliseconds delay, std::function<void()> work) {
  (void)log_.record("spawn_after " + std::to_string(delay.count()));
  enqueue(std::move(work));
}

Status FakeShell::spawn_thread(std::function<void()> work) {
  if (auto s = log_.record("spawn_thread"); !s) return s;
  enqueue(std::move(work));
  return {};
}

void FakeShell::request_exit(int code) {
  (void)log_.record("request_exit " + std::to_string(code));
  std::lock_guard lock(mutex_);
  exit_code_ = code;
}

void FakeShell::add_test_operation(const std::string& op, TestOperation handler) {
  (void)log_.record("add_test_operation " + op);
  std::lock_guard lock(mutex_);
  test_operations_[op] = std::move(handler);
}

}  // namespace vellumio::platform::fake

namespace vellumio::platform {

Result<std::unique_ptr<Shell>> build_program_shell(ShellOptions options) {
  return std::unique_ptr<Shell>(std::make_unique<fake::FakeShell>(std::move(options)));
}

}  // namespace vellumio::platform
