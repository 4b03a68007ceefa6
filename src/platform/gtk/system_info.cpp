// Folders, languages, fonts and the executable's path, read from the system.
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/font_families.hpp"
#include "platform/gtk/preferred_languages.hpp"
#include "platform/gtk/runtime_folder.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

// Returns nullopt only when the variable is unset; a variable set to an empty value comes back as
// an empty string, so callers must check for emptiness themselves, as config_dir does for HOME.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// GLib can answer with null or an empty path when the folder is not configured; both become
// nullopt, so callers never get an empty path.
std::optional<std::filesystem::path> special_dir(GUserDirectory which) {
  const char* path = g_get_user_special_dir(which);
  if (!path || !*path) return std::nullopt;
  return std::filesystem::path(path);
}

// Answers each SystemInfo query directly from the environment, GLib, fontconfig or /proc on every
// call. The one exception is private_temp_dir, whose answer is cached per name.
class GtkSystemInfo final : public SystemInfo {
 public:
  explicit GtkSystemInfo(std::string app_id) : app_id_(std::move(app_id)) {}

  // Example: with XDG_CONFIG_HOME="cfg" and HOME="/home/u", the relative value is skipped and the
  // answer is /home/u/.config/<app_id>. With HOME unset or empty, and no absolute XDG_CONFIG_HOME,
  // there is no config folder.
  std::optional<std::filesystem::path> config_dir() override {
    // A relative value would follow the working folder of each start.
    auto config_home = environment("XDG_CONFIG_HOME");
    if (config_home && config_home->starts_with('/'))
      return std::filesystem::path(*config_home) / app_id_;
    auto home = environment("HOME");
    if (home && !home->empty()) return std::filesystem::path(*home) / ".config" / app_id_;
    return std::nullopt;
  }

  // The lock is held for the whole call, so two threads asking for the same name at once lead to
  // one private_temp_folder attempt. Each later call for that name returns the cached answer
  // without touching the file system or writing to stderr again.
  Result<std::filesystem::path> private_temp_dir(const std::string& name) override {
    std::lock_guard lock(private_temp_mutex_);
    auto known = private_temp_.find(name);
    if (known != private_temp_.end()) return known->second;
    // Each reason private_temp_folder passes to the callback becomes one stderr line. Since the
    // result is cached, this happens at most during the first call per name.
    auto folder = private_temp_folder(g_get_tmp_dir(), name, [](const std::string& why) {
      write_stderr_line("not using the usual temporary folder: ", why);
    });
    // A failure is rebuilt from its text and cached just like a success, so a name that failed
    // once keeps failing for the life of this object.
    Result<std::filesystem::path> answer =
        folder ? Result<std::filesystem::path>(std::filesystem::path(folder.value()))
               : Result<std::filesystem::path>(make_error(folder.error()));
    // Nothing can be under this name yet: the lookup above failed while the same lock was held.
    private_temp_.emplace(name, answer);
    return answer;
  }

  // Unlike private_temp_dir, this returns GLib's shared temporary folder itself, with no private
  // subfolder and no caching.
  std::filesystem::path temp_dir() override { return g_get_tmp_dir(); }
  std::uint32_t user_id() override { return getuid(); }

  std::optional<std::filesystem::path> pictures_dir() override {
    return special_dir(G_USER_DIRECTORY_PICTURES);
  }

  std::optional<std::filesystem::path> downloads_dir() override {
    return special_dir(G_USER_DIRECTORY_DOWNLOAD);
  }

  std::vector<std::string> preferred_languages() override {
    // The lookup function is passed in rather than a snapshot, so the languages are read from the
    // environment as it is at each call.
    return preferred_languages_from(environment);
  }

  Result<std::vector<std::string>> font_families() override {
    return list_font_families(nullptr, fontconfig_locale());  // the current configuration
  }

  // The error_code overload keeps a missing or unreadable /proc from throwing; any failure becomes
  // nullopt.
  std::optional<std::filesystem::path> executable_path() override {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
  }

 private:
  // The last part of the path config_dir returns.
  std::string app_id_;
  std::mutex private_temp_mutex_;
  // One entry per name ever asked of private_temp_dir, failures included; guarded by
  // private_temp_mutex_.
  std::map<std::string, Result<std::filesystem::path>> private_temp_;
};

}  // namespace

// Each call builds a separate object, with its own empty private temp cache.
std::unique_ptr<SystemInfo> make_system_info(const std::string& app_id) {
  return std::make_unique<GtkSystemInfo>(app_id);
}

}  // namespace vellumio::platform::gtk
