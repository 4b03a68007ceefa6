// The rule for a folder of ours inside a folder that other users may write
// (the temporary folder): whatever else stands there may be another user's,
// or be swapped for one of theirs. Not for folders the user chose or the
// system gives (the configuration folder, Pictures): those may be links.
//
// All functions: any thread.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/result.hpp"
#include "support/unique_fd.hpp"

namespace vellumio {

// A folder (never a link) owned by `owner` that nobody else may enter.
bool is_private_folder(const struct stat& info, uid_t owner);

// "<path> is not a private folder of this user".
std::string not_private_text(const std::string& path);

// `path` opened as a private folder of `owner`: made with mode 0700 (without
// its parents) when missing, opened without following a link and checked by
// fstat, so the descriptor is the very folder that passed. Names opened
// relative to it stay in that folder whatever takes its name later.
Result<UniqueFd> open_private_folder(const std::string& path, uid_t owner);

// Whether `folder` may receive this user's files as far as the temporary
// folder `temp_dir` goes: a folder outside it always; the temporary folder
// itself never; one inside it only when the first folder below `temp_dir` on
// its path passes the rule above for `owner` (nothing below a private folder
// can be another user's). The error says why not. Paths are compared as
// written, links unresolved.
Status check_temp_subfolder(const std::filesystem::path& folder,
                            const std::filesystem::path& temp_dir, uid_t owner);

}  // namespace vellumio
