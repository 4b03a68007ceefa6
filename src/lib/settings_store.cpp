// Load, merge, save and update of settings.json. Saves are atomic (temporary
// file, fsync, rename) and every read-modify-write is serialised by one
// process-wide lock, so concurrent updates from the main thread and the
// async workers neither lose each other's changes nor leave a torn file.
#include "lib/settings_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

#include "lib/settings_effective_configuration.hpp"
#include "lib/settings_json.hpp"
#include "lib/settings_patch.hpp"
#include "lib/settings_schema.hpp"
#include "lib/utf8.hpp"

namespace vellumio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Closes the descriptor on every path out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and answers the error of close, which can report a failed write.
  int close_now() {
    int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

Result<std::string> read_whole_file(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return make_error(io_error_text(errno));
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(io_error_text(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

bool write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// A settings.json that is a symbolic link (dotfile managers) keeps being
// one: the new content replaces the file it points to.
fs::path write_target(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path target = fs::canonical(path, ec);
  return ec ? path : target;
}

// The whole text goes to a sibling temporary file that is flushed to disk
// and renamed over the target, so the target holds the old or the new
// content and never a part. Caller holds the store lock.
Status write_file_atomically(const fs::path& path, const std::string& text) {
  const fs::path target = write_target(path);
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp");

  FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return make_error(io_error_text(errno));
  auto fail = [&](int code) {
    fd.close_now();
    ::unlink(temporary.c_str());
    return make_error(io_error_text(code));
  };
  // Keep the permissions the user gave the file (0600 stays 0600).
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) (void)::fchmod(fd.get(), existing.st_mode & 07777);
  if (!write_all(fd.get(), text)) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (int code = fd.close_now(); code != 0) {
    ::unlink(temporary.c_str());
    return make_error(io_error_text(code));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    int code = errno;
    ::unlink(temporary.c_str());
    return make_error(io_error_text(code));
  }
  // No fsync of the folder: after a power loss the rename may be undone, but
  // the file is then the previous whole one, and the main thread that waits
  // for this save is spared a second flush.
  return {};
}

Status save_locked(const fs::path& path, const json& settings) {
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return make_error(io_error_text(ec.value()));
  }
  auto text = write_settings_text(settings);
  if (!text) return make_error(text.error());
  return write_file_atomically(path, text.value());
}

void merge_settings(json& base, const json& overlay) {
  if (!base.is_object() || !overlay.is_object()) return;
  for (const auto& [name, value] : overlay.items()) {
    auto existing = base.find(name);
    if (value.is_object() && existing != base.end() && existing->is_object()) {
      merge_settings(*existing, value);
    } else {
      base[name] = value;
    }
  }
}

// The one post-load fix-up: keys whose stored empty text reads as default.
void apply_load_fixups(json& settings) {
  for (const SettingKey& key : kSettingsSchema) {
    if (!key.empty_reads_default) continue;
    auto it = settings.find(key.name);
    if (it != settings.end() && it->is_string() && it->get_ref<const std::string&>().empty()) {
      *it = setting_default_value(key);
    }
  }
}

}  // namespace

json default_settings() {
  json settings = json::object();
  for (const SettingKey& key : kSettingsSchema) {
    settings[std::string(key.name)] = setting_default_value(key);
  }
  return settings;
}

Result<json> load_settings(const fs::path& path) {
  json settings = default_settings();
  struct stat metadata {};
  if (::stat(path.c_str(), &metadata) != 0) return settings;  // no file: the defaults

  auto text = read_whole_file(path);
  if (!text) return make_error(text.error());
  if (!is_valid_utf8(text.value())) return make_error(kNotUtf8Text);
  auto stored = parse_settings_text(text.value());
  if (!stored) return make_error(stored.error());

  merge_settings(settings, stored.value());
  apply_load_fixups(settings);
  return settings;
}

Status save_settings(const fs::path& path, const json& settings) {
  std::lock_guard lock(store_mutex());
  return save_locked(path, settings);
}

Result<json> reset_settings(const fs::path& path) {
  json defaults = default_settings();
  std::lock_guard lock(store_mutex());
  if (auto saved = save_locked(path, defaults); !saved) return make_error(saved.error());
  return defaults;
}

Result<json> modify_settings(const fs::path& path, const SettingsChange& change) {
  std::lock_guard lock(store_mutex());
  auto settings = load_settings(path);
  if (!settings) return settings;
  if (auto changed = change(settings.value()); !changed) return make_error(changed.error());
  if (auto saved = save_locked(path, settings.value()); !saved) return make_error(saved.error());
  return settings;
}

Status update_settings(const AppState& state, const json& patch) {
  return SettingsStore(state).update(patch);
}

Status SettingsStore::update(const json& patch) const {
  if (auto allowed = check_settings_patch(patch); !allowed) return allowed;
  auto updated = modify(
      [&patch](json& settings) {
        // The rules clamp with the maximum stored before this patch.
        EffectiveConfiguration config = effective_configuration_of(settings);
        apply_settings_patch(settings, patch, config);
        return Status{};
      });
  if (!updated) return make_error(updated.error());
  return {};
}

}  // namespace vellumio
