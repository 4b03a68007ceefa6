// The per-user folder for this run's lock, socket, tray icon and website
// data. Every user asks here, so they all agree on one folder; not for
// anything that must outlive a login session.
#pragma once

#include <functional>
#include <string>

#include "support/result.hpp"

namespace vellumio::platform::gtk {

// `xdg_runtime_dir` when it names a folder private to this user (never
// created here: the session owns it), else `fallback`, created private to
// this user when missing. The error says what is wrong with both. Any
// thread.
Result<std::string> resolve_runtime_folder(const char* xdg_runtime_dir,
                                           const std::string& fallback);

// $XDG_RUNTIME_DIR or <temporary folder>/<app_id>-<uid> (the temporary
// folder is $TMPDIR, else /tmp), resolved on the first call; every
// later call answers that same result, so a folder created meanwhile cannot
// split one process's files over two places. Any thread.
const Result<std::string>& runtime_folder(const std::string& app_id);

// `path` as a folder private to this user, created (without its parents)
// when missing: never a link, a folder of another user, or one that others
// may enter. Any thread.
Result<std::string> private_folder(const std::string& path);

// `<temp_dir>/<name>-<uid>` as a private folder; when something else holds
// that name (another user may have made it first), a fresh private folder
// `<temp_dir>/<name>-<uid>-XXXXXX` for this run, with `on_refused` told why
// the usual one was not used. An error only when neither can be had. Any
// thread.
Result<std::string> private_temp_folder(const std::string& temp_dir, const std::string& name,
                                        const std::function<void(const std::string&)>& on_refused);

}  // namespace vellumio::platform::gtk
