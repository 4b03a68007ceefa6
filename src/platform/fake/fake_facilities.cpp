// Recording fakes of the system facilities.
#include "platform/fake/fake_facilities.hpp"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/facility_errors.hpp"
#include "support/private_folder.hpp"

namespace vellumio::platform::fake {

Result<std::filesystem::path> FakeSystemInfo::private_temp_dir(const std::string& name) {
  if (private_temp_error) return make_error(*private_temp_error);
  auto usual = temp / (name + "-1000");
  std::error_code ec;
  // A made-up temporary folder: a test that writes nothing there.
  if (!std::filesystem::is_directory(temp, ec)) return usual;
  if (open_private_folder(usual.string(), user)) return usual;
  std::string pattern = usual.string() + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return make_error("cannot create a private folder");
  return std::filesystem::path(pattern);
}

Status FakeTray::create(const std::vector<TrayItem>& items, const Image* icon,
                        std::function<void(const std::string& id)> on_item) {
  if (auto s = log_.record("tray create " + std::to_string(items.size())); !s) return s;
  std::lock_guard lock(mutex_);
  items_ = items;
  has_icon_ = icon != nullptr;
  on_item_ = std::move(on_item);
  return {};
}

Status FakeTray::set_item_text(const std::string& id, const std::string& text) {
  if (auto s = log_.record("tray set_item_text " + id + " " + text); !s) return s;
  std::lock_guard lock(mutex_);
  for (TrayItem& item : items_) {
    if (item.id == id) {
      item.text = text;
      return {};
    }
  }
  return make_error(errors::no_tray_item(id));
}

std::vector<std::string> FakeTray::item_texts() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const TrayItem& item : items_) texts.push_back(item.text);
  return texts;
}

Status FakeTray::activate_item(const std::string& id) {
  if (auto s = log_.record("tray activate " + id); !s) return s;
  {
    std::lock_guard lock(mutex_);
    bool known = false;
    for (const TrayItem& item : items_) known = known || item.id == id;
    if (!known) return make_error(errors::no_tray_item(id));
  }
  click(id);
  return {};
}

std::vector<TrayItem> FakeTray::items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

bool FakeTray::has_icon() const {
  std::lock_guard lock(mutex_);
  return has_icon_;
}

void FakeTray::click(const std::string& id) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(mutex_);
    handler = on_item_;
  }
  if (handler) handler(id);
}

void FakeGlobalShortcuts::set_handler(
    std::function<void(const std::string&, ShortcutState)> handler) {
  (void)log_.record("shortcuts set_handler");
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

Status FakeGlobalShortcuts::add_accelerator(const std::string& accelerator, const Accelerator&) {
  if (auto s = log_.record("shortcuts register " + accelerator); !s) return s;
  std::lock_guard lock(mutex_);
  registered_.insert(accelerator);
  return {};
}

Status FakeGlobalShortcuts::remove_accelerator(const std::string& accelerator) {
  if (auto s = log_.record("shortcuts unregister " + accelerator); !s) return s;
  std::lock_guard lock(mutex_);
  registered_.erase(accelerator);
  return {};
}

Status FakeGlobalShortcuts::unregister_all() {
  if (auto s = log_.record("shortcuts unregister_all"); !s) return s;
  std::lock_guard lock(mutex_);
  registered_.clear();
  return {};
}

std::vector<std::string> FakeGlobalShortcuts::registered() {
  std::lock_guard lock(mutex_);
  return {registered_.begin(), registered_.end()};
}

bool FakeGlobalShortcuts::has_handler() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(handler_);
}

void FakeGlobalShortcuts::press(const std::string& accelerator, ShortcutState state) {
  std::function<void(const std::string&, ShortcutState)> handler;
  {
    std::lock_guard lock(mutex_);
    handler = handler_;
  }
  if (handler) handler(accelerator, state);
}

Status FakeLaunchAtLogin::enable() {
  if (auto s = log_.record("launch_at_login enable"); !s) return s;
  std::lock_guard lock(mutex_);
  enabled_ = true;
  return {};
}

Status FakeLaunchAtLogin::disable() {
  if (auto s = log_.record("launch_at_login disable"); !s) return s;
  std::lock_guard lock(mutex_);
  enabled_ = false;
  return {};
}

Result<bool> FakeLaunchAtLogin::is_enabled() {
  if (auto s = log_.record("launch_at_login is_enabled"); !s) return make_error(s.error());
  std::lock_guard lock(mutex_);
  return enabled_;
}

Status FakeOpener::open_url(const std::string& url) { return log_.record("open_url " + url); }

void FakeDialogs::pick_folder(const std::string& title,
                              std::function<void(std::optional<std::filesystem::path>)> done) {
  (void)log_.record("pick_folder " + title);
  std::lock_guard lock(mutex_);
  open_pickers_.push_back(std::move(done));
}

bool FakeDialogs::answer_pick_folder(std::optional<std::filesystem::path> folder) {
  std::function<void(std::optional<std::filesystem::path>)> done;
  {
    std::lock_guard lock(mutex_);
    if (open_pickers_.empty()) return false;
    done = std::move(open_pickers_.front());
    open_pickers_.erase(open_pickers_.begin());
  }
  done(std::move(folder));
  return true;
}

}  // namespace vellumio::platform::fake
