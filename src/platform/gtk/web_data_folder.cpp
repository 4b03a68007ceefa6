// The folder that WebKit keeps a run's website data in (see the header).
//
// Ownership is an exclusive flock on the folder itself, held by the process
// that made it: the kernel drops it however that process ends, so an
// unlocked folder has no owner left. A sweeper holds the same lock while it
// removes a folder, and a creator only keeps a folder that is still at its
// name once it holds the lock, so the two cannot both win one folder.
#include "platform/gtk/web_data_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vellumio::platform::gtk {
namespace {

namespace fs = std::filesystem;

constexpr int kCreateAttempts = 8;

int open_folder(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the folder that `fd` is open on.
bool still_at(const std::string& path, int fd) {
  struct stat at_path {};
  struct stat opened {};
  return ::lstat(path.c_str(), &at_path) == 0 && ::fstat(fd, &opened) == 0 &&
         S_ISDIR(at_path.st_mode) && same_file(at_path, opened);
}

void remove_tree(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);  // links inside are removed, not followed
}

}  // namespace

Result<std::unique_ptr<WebDataFolder>> WebDataFolder::create(const std::string& parent) {
  std::string last_error = "no attempt";
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string path = (fs::path(parent) / (std::string(kWebDataFolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(path.data())) {
      return make_error("cannot create a folder in " + parent + ": " + std::strerror(errno));
    }
    const int fd = open_folder(path);
    if (fd < 0) {
      last_error = std::strerror(errno);
      continue;  // removed by a sweep at once; try another name
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int code = errno;
      ::close(fd);
      if (code == EWOULDBLOCK) {
        last_error = "held by a sweep";  // which removes it
        continue;
      }
      // This file system has no such locks, and a folder that nobody can
      // lock is one that no sweep removes: keep it unlocked.
      return std::unique_ptr<WebDataFolder>(new WebDataFolder(path, -1));
    }
    if (!still_at(path, fd)) {
      last_error = "the folder went away";
      ::close(fd);
      continue;
    }
    return std::unique_ptr<WebDataFolder>(new WebDataFolder(path, fd));
  }
  return make_error("cannot create a folder in " + parent + ": " + last_error);
}

WebDataFolder::~WebDataFolder() { remove(); }

void WebDataFolder::remove() {
  if (path_.empty()) return;
  remove_tree(path_);
  path_.clear();
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

int remove_stale_web_data_folders(const std::string& parent) {
  std::error_code error;
  fs::directory_iterator entries(parent, error);
  if (error) return 0;
  const std::string prefix = kWebDataFolderPrefix;
  int removed = 0;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = entry.path().string();
    struct stat at_path {};
    if (::lstat(path.c_str(), &at_path) != 0 || !S_ISDIR(at_path.st_mode) ||
        at_path.st_uid != ::geteuid())
      continue;
    const int fd = open_folder(path);
    if (fd < 0) continue;
    // Held by its owner: it is still running. Checked on the open folder, so
    // a folder swapped for another at the same name is not touched.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_at(path, fd)) {
      remove_tree(path);
      ++removed;
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace vellumio::platform::gtk
