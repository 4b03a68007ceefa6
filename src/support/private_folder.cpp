// The private-folder rule (see the header).
#include "support/private_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vellumio {

namespace fs = std::filesystem;

bool is_private_folder(const struct stat& info, uid_t owner) {
  // Anyone else who could enter it could read what we put there; anyone who
  // owns it could swap what we put there for theirs.
  return S_ISDIR(info.st_mode) && info.st_uid == owner && (info.st_mode & 077) == 0;
}

std::string not_private_text(const std::string& path) {
  return path + " is not a private folder of this user";
}

Result<UniqueFd> open_private_folder(const std::string& path, uid_t owner) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return make_error("cannot create " + path + ": " + std::strerror(errno));
  }
  // O_NOFOLLOW: a link in the folder's place fails here, instead of the
  // check passing on the folder it leads to.
  UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) {
    if (errno == ELOOP || errno == ENOTDIR) return make_error(not_private_text(path));
    return make_error("cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(folder.get(), &info) != 0) {
    return make_error("cannot inspect " + path + ": " + std::strerror(errno));
  }
  if (!is_private_folder(info, owner)) return make_error(not_private_text(path));
  return folder;
}

Status check_temp_subfolder(const fs::path& folder, const fs::path& temp_dir, uid_t owner) {
  // "/tmp/" and "/tmp" name one folder.
  auto tidy = [](const fs::path& path) {
    fs::path normal = path.lexically_normal();
    return !normal.has_filename() && normal != normal.root_path() ? normal.parent_path() : normal;
  };
  const fs::path temp = tidy(temp_dir);
  const fs::path relative = tidy(folder).lexically_relative(temp);
  if (relative.empty() || *relative.begin() == "..") return {};  // not inside
  if (relative == ".") return make_error(not_private_text(temp.string()));
  const fs::path first = temp / *relative.begin();
  struct stat info {};
  if (::lstat(first.c_str(), &info) != 0 || !is_private_folder(info, owner)) {
    return make_error(not_private_text(first.string()));
  }
  return {};
}

}  // namespace vellumio
