// System facilities behind the seam: folders, languages, fonts, tray, global
// shortcut, launch at login, opener and dialogs. Each is one small interface;
// the GTK implementation lives in platform/gtk, the recording one in
// platform/fake.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/accelerator.hpp"
#include "support/result.hpp"

namespace vellumio::platform {

struct Image;

// Any thread.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // $XDG_CONFIG_HOME (else $HOME/.config) joined with the app identifier;
  // none when neither can be resolved. A relative $XDG_CONFIG_HOME counts as
  // unset, as the XDG base-directory rule says.
  virtual std::optional<std::filesystem::path> config_dir() = 0;
  // A folder of the temporary folder that only this user can enter, for
  // what has no place of its own: `<temporary folder>/<name>-<uid>`, or a
  // fresh one for this run when something else holds that name (another
  // user can make it first). Never a link or a folder of another user.
  // The same answer for the same name all run long. Any thread.
  virtual Result<std::filesystem::path> private_temp_dir(const std::string& name) = 0;
  // The temporary folder those live in ($TMPDIR, else /tmp), and the user id
  // a folder of ours there must be owned by.
  virtual std::filesystem::path temp_dir() = 0;
  virtual std::uint32_t user_id() = 0;
  virtual std::optional<std::filesystem::path> pictures_dir() = 0;
  virtual std::optional<std::filesystem::path> downloads_dir() = 0;
  // Preferred interface languages, most preferred first, as the environment
  // gives them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  virtual std::vector<std::string> preferred_languages() = 0;
  // Installed font family names (localized where fontconfig has them).
  virtual Result<std::vector<std::string>> font_families() = 0;
  // Absolute path of the running executable.
  virtual std::optional<std::filesystem::path> executable_path() = 0;
};

struct TrayItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

// Main thread only.
class Tray {
 public:
  virtual ~Tray() = default;
  // Creates the tray icon with its menu; on_item runs on the main thread with
  // the id of the clicked item. A missing tray host is not a failure.
  virtual Status create(const std::vector<TrayItem>& items, const Image* icon,
                        std::function<void(const std::string& id)> on_item) = 0;
  virtual Status set_item_text(const std::string& id, const std::string& text) = 0;
  // For the test control channel: the item texts in menu order as the menu
  // shows them (empty before create), and choosing an item as a click would.
  virtual std::vector<std::string> item_texts() { return {}; }
  virtual Status activate_item(const std::string& id) { return make_error("no tray item " + id); }
};

enum class ShortcutState { Pressed, Released };

// Main thread only. The rules of registration are kept here, once for every
// key service, and the service's own halves are the protected hooks below:
// a text that parse_accelerator (platform/accelerator.hpp) refuses is
// refused, and one combination is registered once, whatever its spelling
// ("Control+Shift+d" after "CmdOrCtrl+Shift+D" fails).
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  // The one handler for every registered shortcut; main thread. It gets the
  // text the shortcut was registered as.
  virtual void set_handler(
      std::function<void(const std::string& accelerator, ShortcutState)> handler) = 0;
  // Fails without asking the key service for an unreadable text or a
  // combination registered already; else as the service answers.
  Status register_accelerator(const std::string& accelerator);
  // Takes away the registration of the combination under whichever spelling
  // it was registered; fails for an unreadable text or one not registered.
  Status unregister_accelerator(const std::string& accelerator);
  virtual Status unregister_all() = 0;
  // Whether the combination is registered under any spelling; false for an
  // unreadable text.
  bool is_registered(const std::string& accelerator);
  // The texts as they were registered.
  virtual std::vector<std::string> registered() = 0;

 protected:
  // The key service's halves, reached only through the calls above. add:
  // `accelerator` reads as `combination`, which is not registered under any
  // spelling. remove: `accelerator` is the text it was registered as.
  virtual Status add_accelerator(const std::string& accelerator,
                                 const Accelerator& combination) = 0;
  virtual Status remove_accelerator(const std::string& accelerator) = 0;

 private:
  // The text `combination` was registered as, if it was.
  std::optional<std::string> registered_as(const Accelerator& combination);
};

// Any thread.
class LaunchAtLogin {
 public:
  virtual ~LaunchAtLogin() = default;
  virtual Status enable() = 0;
  virtual Status disable() = 0;
  virtual Result<bool> is_enabled() = 0;
};

// Any thread.
class Opener {
 public:
  virtual ~Opener() = default;
  // Hands `url` to the system's default handler. Callers check the scheme.
  virtual Status open_url(const std::string& url) = 0;
};

// Main thread only. Dialogs answer later through `done` on the main thread;
// nothing here runs a nested main loop.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A local single-folder picker; `done` gets the chosen folder or none.
  virtual void pick_folder(const std::string& title,
                           std::function<void(std::optional<std::filesystem::path>)> done) = 0;
};

}  // namespace vellumio::platform
