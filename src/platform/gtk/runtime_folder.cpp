// The per-user runtime folder (see the header).
#include "platform/gtk/runtime_folder.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/private_folder.hpp"

namespace vellumio::platform::gtk {

Result<std::string> private_folder(const std::string& path) {
  // Anyone who could write here could swap our socket or icon for theirs.
  auto folder = open_private_folder(path, getuid());
  if (!folder) return make_error(folder.error());
  return path;
}

Result<std::string> resolve_runtime_folder(const char* xdg_runtime_dir,
                                           const std::string& fallback) {
  struct stat info {};
  const bool given = xdg_runtime_dir && xdg_runtime_dir[0] != '\0';
  if (given && xdg_runtime_dir[0] == '/' && stat(xdg_runtime_dir, &info) == 0 &&
      is_private_folder(info, getuid())) {
    return std::string(xdg_runtime_dir);
  }
  auto folder = private_folder(fallback);
  if (folder) return folder;
  // Both places, so the user sees which to mend.
  const std::string session = given ? "XDG_RUNTIME_DIR (" + std::string(xdg_runtime_dir) +
                                          ") is not a private folder of this user"
                                    : std::string("XDG_RUNTIME_DIR is not set");
  return make_error(session + ", and " + folder.error());
}

Result<std::string> private_temp_folder(const std::string& temp_dir, const std::string& name,
                                        const std::function<void(const std::string&)>& on_refused) {
  const std::string usual = temp_dir + "/" + name + "-" + std::to_string(getuid());
  auto folder = private_folder(usual);
  if (folder) return folder;
  if (on_refused) on_refused(folder.error());
  std::string pattern = usual + "-XXXXXX";
  // mkdtemp makes a new folder, mode 0700, under a name nobody held before.
  if (!mkdtemp(pattern.data())) {
    return make_error("cannot create a private folder in " + temp_dir + ": " +
                      std::strerror(errno));
  }
  return private_folder(pattern);
}

const Result<std::string>& runtime_folder(const std::string& app_id) {
  // The temporary folder of the user's environment, as every other file of
  // this user's programs, so runs with their own TMPDIR never meet.
  static const Result<std::string> folder = resolve_runtime_folder(
      std::getenv("XDG_RUNTIME_DIR"),
      std::string(g_get_tmp_dir()) + "/" + app_id + "-" + std::to_string(getuid()));
  return folder;
}

}  // namespace vellumio::platform::gtk
