// The per-user runtime folder (see the header).
#include "platform/gtk/runtime_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vellumio::platform::gtk {
namespace {

// Anyone who could write here could swap our socket or icon for theirs.
bool is_private(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

Result<std::string> private_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return make_error("cannot create " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return make_error("cannot inspect " + path + ": " + std::strerror(errno));
  if (!is_private(info)) return make_error(path + " is not a private folder of this user");
  return path;
}

Result<std::string> resolve_runtime_folder(const char* xdg_runtime_dir,
                                           const std::string& fallback) {
  struct stat info {};
  if (xdg_runtime_dir && xdg_runtime_dir[0] == '/' && stat(xdg_runtime_dir, &info) == 0 &&
      is_private(info)) {
    return std::string(xdg_runtime_dir);
  }
  return private_folder(fallback);
}

const Result<std::string>& runtime_folder(const std::string& app_id) {
  static const Result<std::string> folder = resolve_runtime_folder(
      std::getenv("XDG_RUNTIME_DIR"), "/tmp/" + app_id + "-" + std::to_string(getuid()));
  return folder;
}

}  // namespace vellumio::platform::gtk
