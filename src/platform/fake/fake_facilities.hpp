// In-memory system facilities for the fake shell: scriptable values, and
// every operation recorded in the shell's call log.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/facilities.hpp"
#include "platform/fake/call_log.hpp"

namespace vellumio::platform::fake {

// Plain values that a test sets; nothing is recorded.
class FakeSystemInfo : public SystemInfo {
 public:
  std::optional<std::filesystem::path> config =
      std::filesystem::path("/fake/config/br.korvane.vellumio");
  std::filesystem::path temp = "/fake/tmp";
  std::optional<std::filesystem::path> pictures;
  std::optional<std::filesystem::path> downloads;
  std::vector<std::string> languages{"en-US"};
  Result<std::vector<std::string>> fonts = std::vector<std::string>{};
  std::optional<std::filesystem::path> executable;

  std::optional<std::filesystem::path> config_dir() override { return config; }
  // The owner a private folder must have: the test's own user unless a test
  // plays another one.
  std::uint32_t user = ::getuid();
  // `temp` joined with "<name>-1000", or this error when set. Where `temp`
  // exists, under the program's rule: made private when missing, and a
  // fresh "<name>-1000-XXXXXX" when something that is not a private folder
  // of `user` holds the name.
  std::optional<std::string> private_temp_error;
  Result<std::filesystem::path> private_temp_dir(const std::string& name) override;
  std::filesystem::path temp_dir() override { return temp; }
  std::uint32_t user_id() override { return user; }
  std::optional<std::filesystem::path> pictures_dir() override { return pictures; }
  std::optional<std::filesystem::path> downloads_dir() override { return downloads; }
  std::vector<std::string> preferred_languages() override { return languages; }
  Result<std::vector<std::string>> font_families() override { return fonts; }
  std::optional<std::filesystem::path> executable_path() override { return executable; }
};

// Records "tray create <n>" and "tray set_item_text <id> <text>".
class FakeTray : public Tray {
 public:
  explicit FakeTray(CallLog& log) : log_(log) {}
  Status create(const std::vector<TrayItem>& items, const Image* icon,
                std::function<void(const std::string& id)> on_item) override;
  Status set_item_text(const std::string& id, const std::string& text) override;
  std::vector<std::string> item_texts() override;
  // Records "tray activate <id>", then clicks the item.
  Status activate_item(const std::string& id) override;

  std::vector<TrayItem> items() const;
  bool has_icon() const;
  // Chooses a menu item as a click would.
  void click(const std::string& id);

 private:
  CallLog& log_;
  mutable std::mutex mutex_;
  std::vector<TrayItem> items_;
  bool has_icon_ = false;
  std::function<void(const std::string&)> on_item_;
};

// Records "shortcuts set_handler", "shortcuts register <acc>",
// "shortcuts unregister <acc>" and "shortcuts unregister_all"; a text that
// GlobalShortcuts refuses (unreadable, or a combination registered already)
// never reaches the service and is not recorded.
class FakeGlobalShortcuts : public GlobalShortcuts {
 public:
  explicit FakeGlobalShortcuts(CallLog& log) : log_(log) {}
  void set_handler(std::function<void(const std::string&, ShortcutState)> handler) override;
  Status unregister_all() override;
  std::vector<std::string> registered() override;

  bool has_handler() const;
  // Calls the handler as the key service would.
  void press(const std::string& accelerator, ShortcutState state);

 protected:
  Status add_accelerator(const std::string& accelerator, const Accelerator& combination) override;
  Status remove_accelerator(const std::string& accelerator) override;

 private:
  CallLog& log_;
  mutable std::mutex mutex_;
  std::set<std::string> registered_;
  std::function<void(const std::string&, ShortcutState)> handler_;
};

// Records "launch_at_login enable|disable|is_enabled".
class FakeLaunchAtLogin : public LaunchAtLogin {
 public:
  explicit FakeLaunchAtLogin(CallLog& log) : log_(log) {}
  Status enable() override;
  Status disable() override;
  Result<bool> is_enabled() override;

 private:
  CallLog& log_;
  std::mutex mutex_;
  bool enabled_ = false;
};

// Records "open_url <url>".
class FakeOpener : public Opener {
 public:
  explicit FakeOpener(CallLog& log) : log_(log) {}
  Status open_url(const std::string& url) override;

 private:
  CallLog& log_;
};

// Records "pick_folder <title>"; the test answers the picker later.
class FakeDialogs : public Dialogs {
 public:
  explicit FakeDialogs(CallLog& log) : log_(log) {}
  void pick_folder(const std::string& title,
                   std::function<void(std::optional<std::filesystem::path>)> done) override;

  // Answers the oldest open picker; false when none is open.
  bool answer_pick_folder(std::optional<std::filesystem::path> folder);

 private:
  CallLog& log_;
  std::mutex mutex_;
  std::vector<std::function<void(std::optional<std::filesystem::path>)>> open_pickers_;
};

}  // namespace vellumio::platform::fake
