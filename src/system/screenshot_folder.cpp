// The screenshot folder lookup.
#include "system/screenshot_folder.hpp"

#include <sys/stat.h>

#include <system_error>

#include "settings/settings_store.hpp"
#include "support/private_folder.hpp"
#include "support/stderr_line.hpp"

namespace vellumio {
namespace {

namespace fs = std::filesystem;

// Length of the UTF-8 sequence starting at `at`, or 0 when it is not one.
std::size_t utf8_sequence_length(const std::string& text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  unsigned char second = length > 1 ? byte(at + 1) : 0;
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // past U+10FFFF
  return length;
}

}  // namespace

std::string path_text(const fs::path& path) {
  const std::string& raw = path.native();
  std::string text;
  text.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size();) {
    std::size_t length = utf8_sequence_length(raw, at);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      ++at;
    } else {
      text.append(raw, at, length);
      at += length;
    }
  }
  return text;
}

Result<std::string> resolve_screenshot_folder(platform::Shell& shell, const AppState& state) {
  auto settings = load_settings(state.settings_path);
  if (!settings) return make_error(settings.error());

  auto& system = shell.system();
  const fs::path temp = system.temp_dir();
  const uid_t user = system.user_id();
  auto stored = settings.value().find("screenshot_folder");
  if (stored != settings.value().end() && stored->is_string()) {
    const auto& folder = stored->get_ref<const std::string&>();
    struct stat metadata {};
    if (!folder.empty() && ::stat(folder.c_str(), &metadata) == 0) {
      // A folder of the temporary folder that was ours when it was stored
      // may be another user's now: after a reboot or a cleaner anyone can
      // make that path first.
      auto usable = check_temp_subfolder(folder, temp, user);
      if (usable) return folder;
      write_stderr_line("not using the stored screenshot folder: ", usable.error());
    }
  }

  fs::path base;
  if (auto pictures = system.pictures_dir()) {
    base = *pictures;
  } else if (auto downloads = system.downloads_dir()) {
    base = *downloads;
  } else {
    // A "Screenshots" of the shared temporary folder may be another user's.
    auto private_temp = system.private_temp_dir(kPrivateTempFolder);
    if (!private_temp) return make_error(private_temp.error());
    base = private_temp.value();
  }
  fs::path candidate = base / kScreenshotSubfolder;
  std::error_code ec;
  fs::create_directories(candidate, ec);
  const fs::path folder = ec ? base : candidate;
  // The private folder is made once a run; where the temporary folder lacks
  // the sticky bit, another user can swap it for theirs after that.
  if (auto usable = check_temp_subfolder(folder, temp, user); !usable) {
    return make_error(usable.error());
  }
  return path_text(folder);
}

}  // namespace vellumio
