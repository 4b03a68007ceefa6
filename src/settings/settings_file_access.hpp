// How the settings store reaches settings.json on disk: reading it without
// ever blocking on a FIFO or following a broken link into "no file", choosing
// which file a save replaces, and the save's temporary file. Nothing here
// parses or locks; the store does both.
//
// All functions: any thread.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "support/result.hpp"

namespace vellumio {

// The text of a settings path that is something other than a file or a
// folder (a FIFO, a socket, a device). It has no system code, like the text
// of a file that is not UTF-8.
inline constexpr char kNotRegularFileText[] = "not a regular file";

// The largest settings.json that is read: a normal file holds a few KB, one
// grown by hand a few MB. Anything larger is refused before it is read, so a
// huge file costs neither the time nor the memory of reading it.
inline constexpr std::size_t kSettingsFileMaxBytes = std::size_t{16} << 20;
inline constexpr char kSettingsFileTooLargeText[] = "settings file refused: larger than 16 MiB";

// Settings kept in a folder of ours inside a folder that other users may
// write (the temporary folder's fallback), where without the sticky bit
// anyone can swap the folder for a link to one of theirs at any moment.
// From this call on, every read and save of a file in `folder` first opens
// the folder itself, never through a link (made again, private, when it has
// gone), and checks that it is still a private folder of this user
// (support/private_folder.hpp); the file is then reached through that
// descriptor, so a swap after the check changes nothing. A folder that fails
// is the read's or save's error ("<folder> is not a private folder of this
// user"). For the start, before anything reads or saves.
void keep_settings_folder_private(const std::filesystem::path& folder);
bool settings_folder_kept_private(const std::filesystem::path& folder);

// The whole content of the regular file at `path` (through a symbolic link
// whose target is one), nothing when no entry of that name exists, or the
// I/O error text: a folder reads as "Is a directory (os error 21)", a link
// whose target is missing or that loops as the system's text for opening it,
// anything else that is not a regular file as kNotRegularFileText, a file
// larger than kSettingsFileMaxBytes as kSettingsFileTooLargeText.
// Never waits for a writer and never changes the path.
Result<std::optional<std::string>> read_settings_file(const std::filesystem::path& path);

// The file a save of `path` replaces: `path` itself when nothing or a
// regular file is there, the final target when `path` is a symbolic link to
// a regular file (the link is kept). Anything else is refused with the same
// error text a read of it gives, so a save never turns a link, a FIFO or a
// folder into a file.
Result<std::filesystem::path> settings_write_target(const std::filesystem::path& path);

// The temporary file a save of `target` writes before renaming it into place:
// ".<name>.tmp" in the same folder.
std::filesystem::path settings_temp_path(const std::filesystem::path& target);

// How a save asks whether the user may write a file: access(2)'s form. The
// rename that replaces the file needs only the folder's permission, so the
// file's own mode is asked for separately; tests put in their own answer,
// since the superuser passes access(2) whatever the mode.
using WritableProbe = int (*)(const char* path, int mode);

// Writes `text` to `target` atomically through settings_temp_path(target):
// written, flushed to disk, then renamed over it, keeping the target's
// permissions. An existing target that `probe` says the user may not write
// (a file made read-only to keep it as it is) is refused with the I/O error
// text and left unchanged. A leftover temporary file that is not a regular
// file is refused, never written through. Caller holds the store lock.
Status write_settings_file(const std::filesystem::path& target, const std::string& text,
                           WritableProbe probe = &::access);

// Removes the temporary file a save killed half way left beside
// `settings_path`: only that exact name and only when it is a regular file.
// Answers whether one was removed. For the start, before anything saves.
bool remove_stale_settings_temp(const std::filesystem::path& settings_path);

}  // namespace vellumio
