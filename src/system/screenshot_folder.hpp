// Where screenshots go: the folder the user picked while it exists, else
// "Screenshots" under Pictures (else Downloads, else this user's private
// folder in the temporary folder).
#pragma once

#include <filesystem>
#include <string>

#include "platform/shell.hpp"
#include "state/app_state.hpp"
#include "support/result.hpp"

namespace vellumio {

inline constexpr char kScreenshotSubfolder[] = "Screenshots";
inline constexpr char kScreenshotPickerTitle[] = "Select Screenshot Folder";
// This user's private folder of the temporary folder, shared with the
// settings' fallback ("VellumioTessel-<uid>").
inline constexpr char kPrivateTempFolder[] = "VellumioTessel";

// A path as text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The folder as text, or the settings load error (or why no private
// temporary folder could be had). A stored folder inside the temporary
// folder is used only while it is still in a private folder of this user
// (support/private_folder.hpp), else the default is, and stderr says why.
// May create the default "Screenshots" folder; a failed creation gives its
// parent. Any thread.
Result<std::string> resolve_screenshot_folder(platform::Shell& shell, const AppState& state);

}  // namespace vellumio
