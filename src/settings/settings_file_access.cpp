// Opening, replacing and cleaning up settings.json on disk. Whatever odd entry
// stands at the path (a FIFO, a broken or looping link, a folder) is reported
// and left exactly as it is: only a missing or regular file is ever replaced,
// and a link to a regular file is written through.
#include "settings/settings_file_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "settings/settings_json.hpp"
#include "support/private_folder.hpp"
#include "support/unique_fd.hpp"

namespace vellumio {
namespace {

namespace fs = std::filesystem;

// The error for an entry that is not a regular file; a folder keeps the
// system's own text, which users already meet when they open one as a file.
Error not_regular_error(mode_t mode) {
  if (S_ISDIR(mode)) return make_error(io_error_text(EISDIR));
  return make_error(kNotRegularFileText);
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

struct KeptPrivate {
  std::mutex mutex;
  std::set<fs::path> folders;
};

KeptPrivate& kept_private() {
  static KeptPrivate kept;
  return kept;
}

// How the *at calls reach an entry: in a folder kept private, through a
// descriptor of the folder as it was checked and the bare name; elsewhere
// the whole path from the working folder.
class Place {
 public:
  Place(UniqueFd folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}
  int dir() const { return folder_.get() >= 0 ? folder_.get() : AT_FDCWD; }
  const char* name() const { return name_.c_str(); }

 private:
  UniqueFd folder_;
  std::string name_;
};

Result<Place> place_of(const fs::path& path) {
  if (!settings_folder_kept_private(path.parent_path())) return Place(UniqueFd(-1), path.string());
  auto folder = open_private_folder(path.parent_path().string(), ::getuid());
  if (!folder) return make_error(folder.error());
  return Place(std::move(folder).value(), path.filename().string());
}

}  // namespace

void keep_settings_folder_private(const fs::path& folder) {
  auto& kept = kept_private();
  std::lock_guard lock(kept.mutex);
  kept.folders.insert(folder.lexically_normal());
}

bool settings_folder_kept_private(const fs::path& folder) {
  auto& kept = kept_private();
  std::lock_guard lock(kept.mutex);
  return kept.folders.contains(folder.lexically_normal());
}

Result<std::optional<std::string>> read_settings_file(const fs::path& path) {
  auto place = place_of(path);
  if (!place) return make_error(place.error());
  // The entry itself, not what it points to: a link whose target is gone is
  // still something the user put there, not an absent file.
  struct stat entry {};
  if (::fstatat(place.value().dir(), place.value().name(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::optional<std::string>();
  }

  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
  UniqueFd fd(::openat(place.value().dir(), place.value().name(),
                       O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return make_error(io_error_text(errno));
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return make_error(io_error_text(errno));
  if (!S_ISREG(opened.st_mode)) return not_regular_error(opened.st_mode);
  if (static_cast<std::uint64_t>(opened.st_size) > kSettingsFileMaxBytes) {
    return make_error(kSettingsFileTooLargeText);
  }

  std::string text;
  text.reserve(static_cast<std::size_t>(opened.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error(io_error_text(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Still growing while it is read: the bound holds all the same.
    if (text.size() > kSettingsFileMaxBytes) return make_error(kSettingsFileTooLargeText);
  }
  return std::optional<std::string>(std::move(text));
}

Result<fs::path> settings_write_target(const fs::path& path) {
  auto place = place_of(path);
  if (!place) return make_error(place.error());
  const int dir = place.value().dir();
  struct stat entry {};
  // Nothing there (or no way to tell): the write itself reports any error.
  if (::fstatat(dir, place.value().name(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return path;
  if (S_ISREG(entry.st_mode)) return path;
  if (!S_ISLNK(entry.st_mode)) return not_regular_error(entry.st_mode);

  // A settings.json that is a link (dotfile managers) stays one: the new
  // content replaces the file it points to. A link that leads nowhere is
  // refused rather than replaced by a file.
  struct stat target {};
  if (::fstatat(dir, place.value().name(), &target, 0) != 0) {
    return make_error(io_error_text(errno));
  }
  if (!S_ISREG(target.st_mode)) return not_regular_error(target.st_mode);
  std::error_code ec;
  fs::path resolved = fs::canonical(path, ec);
  if (ec) return make_error(io_error_text(ec.value()));
  return resolved;
}

fs::path settings_temp_path(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

Status write_settings_file(const fs::path& target, const std::string& text, WritableProbe probe) {
  auto place = place_of(target);
  if (!place) return make_error(place.error());
  // Both names through the one folder that was checked.
  const int dir = place.value().dir();
  const char* name = place.value().name();
  const fs::path temporary_path = settings_temp_path(target);
  const std::string temporary_name =
      dir == AT_FDCWD ? temporary_path.string() : temporary_path.filename().string();
  const char* temporary = temporary_name.c_str();
  // A file the user may not write keeps its content, although the rename
  // below would replace it. No file yet: nothing to keep.
  if (probe(target.c_str(), W_OK) != 0 && errno != ENOENT) return make_error(io_error_text(errno));
  // A regular leftover is ours (a save that was killed); anything else of
  // that name makes the exclusive create fail instead of being written
  // through or replaced.
  struct stat leftover {};
  if (::fstatat(dir, temporary, &leftover, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(leftover.st_mode)) {
    (void)::unlinkat(dir, temporary, 0);
  }
  UniqueFd fd(::openat(dir, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) return make_error(io_error_text(errno));
  auto fail = [&](int code) {
    fd.close_now();
    ::unlinkat(dir, temporary, 0);
    return make_error(io_error_text(code));
  };
  // Keep the permissions the user gave the file (0600 stays 0600).
  struct stat existing {};
  if (::fstatat(dir, name, &existing, 0) == 0) (void)::fchmod(fd.get(), existing.st_mode & 07777);
  if (!write_all(fd.get(), text)) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (int code = fd.close_now(); code != 0) {
    ::unlinkat(dir, temporary, 0);
    return make_error(io_error_text(code));
  }
  if (::renameat(dir, temporary, dir, name) != 0) {
    int code = errno;
    ::unlinkat(dir, temporary, 0);
    return make_error(io_error_text(code));
  }
  // No fsync of the folder: after a power loss the rename may be undone, but
  // the file is then the previous whole one, and the main thread that waits
  // for this save is spared a second flush.
  return {};
}

bool remove_stale_settings_temp(const fs::path& settings_path) {
  auto place = place_of(settings_temp_path(settings_path));
  if (!place) return false;
  struct stat entry {};
  if (::fstatat(place.value().dir(), place.value().name(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(entry.st_mode)) {
    return false;
  }
  return ::unlinkat(place.value().dir(), place.value().name(), 0) == 0;
}

}  // namespace vellumio
