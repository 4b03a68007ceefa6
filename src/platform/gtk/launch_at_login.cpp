// Starting the program when the user logs in: an XDG autostart entry.
#include "platform/gtk/launch_at_login.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gtk/facilities.hpp"

namespace vellumio::platform::gtk {
namespace {

// The I/O error text every settings-related failure uses.
Error os_error(int code) {
  // Example: ENOENT gives "No such file or directory (os error 2)".
  return make_error(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
}

// Loops because write may take fewer bytes than asked; EINTR retries the same slice, and any other
// error is returned at once.
Status write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// A temporary file in the same folder, flushed, then renamed over `path`:
// a session starting meanwhile sees the old entry or the new one, never half.
Status write_atomically(const std::filesystem::path& path, const std::string& text) {
  // mkostemp replaces the six X characters in place, so the buffer must be writable. It stays in
  // the same folder so that the rename never crosses a filesystem.
  std::string temporary = path.string() + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  Status status = write_all(fd, text);
  // mkostemp creates the file readable by its owner only; 0644 gives the entry ordinary config
  // permissions.
  if (status && fchmod(fd, 0644) != 0) status = os_error(errno);
  // Flushed before the rename, so after a crash the entry's name never points at unwritten data.
  if (status && fsync(fd) != 0) status = os_error(errno);
  // The close error only replaces a success, so the first failure is the one reported.
  if (::close(fd) != 0 && status) status = os_error(errno);
  if (status && std::rename(temporary.c_str(), path.c_str()) != 0) status = os_error(errno);
  // On any failure the temporary is removed and the old entry is left untouched, because the
  // rename has not happened.
  if (!status) {
    ::unlink(temporary.c_str());
    return status;
  }
  int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)fsync(folder);  // the rename itself on disk; best effort
    ::close(folder);
  }
  return {};
}

class XdgAutostart final : public LaunchAtLogin {
 public:
  XdgAutostart(std::string app_id, std::string app_name, AutostartPlaces places)
      : app_id_(std::move(app_id)), app_name_(std::move(app_name)), places_(std::move(places)) {}

  // Each step must succeed before the next: entry path, own program path, quoted Exec value,
  // folder, write. Enabling twice rewrites the entry with the current program path.
  Status enable() override {
    auto file = entry_path();
    if (!file) return make_error(file.error());
    auto program = places_.program();
    if (!program) return make_error("the program's own path is unknown");
    auto exec = desktop_exec_value(program->string());
    if (!exec) return make_error(exec.error());
    std::error_code error;
    // An existing folder is no error; only a failure to create one is.
    std::filesystem::create_directories(file.value().parent_path(), error);
    if (error) return os_error(error.value());
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        app_name_ +
        "\n"
        "Exec=" +
        exec.value() +
        "\n"
        "Icon=" +
        app_id_ +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return write_atomically(file.value(), text);
  }

  Status disable() override {
    auto file = entry_path();
    if (!file) return make_error(file.error());
    // A missing entry counts as success, so disabling twice, or disabling when never enabled,
    // returns success.
    if (::unlink(file.value().c_str()) != 0 && errno != ENOENT) return os_error(errno);
    return {};
  }

  Result<bool> is_enabled() override {
    auto file = entry_path();
    if (!file) return make_error(file.error());
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as enabled; a directory at
    // that path does not.
    if (::stat(file.value().c_str(), &info) == 0) return S_ISREG(info.st_mode);
    // ENOTDIR means a component of the path is a file, so no entry can exist.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return os_error(errno);
  }

 private:
  // Example: folder /home/u/.config/autostart and id notes give
  // /home/u/.config/autostart/notes.desktop.
  Result<std::filesystem::path> entry_path() {
    auto folder = places_.folder();
    if (!folder)
      return make_error("the autostart folder is unknown: neither XDG_CONFIG_HOME nor HOME is set");
    return *folder / (app_id_ + ".desktop");
  }

  std::string app_id_;
  std::string app_name_;
  AutostartPlaces places_;
};

}  // namespace

// Example: /opt/a"b becomes "/opt/a\"b" after quoting, then "/opt/a\\"b" after the string escape;
// /opt/50% becomes "/opt/50%%".
Result<std::string> desktop_exec_value(const std::string& program) {
  if (program.empty() || program[0] != '/')
    return make_error("the program's path is not absolute: " + program);
  if (!g_utf8_validate(program.data(), static_cast<gssize>(program.size()), nullptr)) {
    return make_error("the program's path is not valid UTF-8");
  }
  std::string quoted = "\"";
  for (char c : program) {
    const auto byte = static_cast<unsigned char>(c);
    // Checked byte by byte: every byte of a UTF-8 multibyte sequence is 0x80 or above, so only
    // ASCII control bytes are refused.
    if (byte < 0x20 || byte == 0x7F)
      return make_error("the program's path holds a control character");
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    // Doubled after appending, because Exec field codes begin with %, and a lone % would be read
    // as one.
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  // The string escape applies on top of the quoting: each \ is written \\.
  std::string value;
  // A second pass over the already quoted text, so the backslashes added by quoting are doubled
  // too.
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// The environment is a parameter so that tests can supply values instead of the process
// environment.
std::optional<std::filesystem::path> autostart_folder(
    const std::function<std::optional<std::string>(const char*)>& environment) {
  // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and is ignored.
  if (auto config = environment("XDG_CONFIG_HOME");
      config && !config->empty() && (*config)[0] == '/') {
    return std::filesystem::path(*config) / "autostart";
  }
  // HOME is used only when XDG_CONFIG_HOME is missing, empty or relative: XDG_CONFIG_HOME=cfg with
  // HOME=/home/u gives /home/u/.config/autostart.
  if (auto home = environment("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".config" / "autostart";
  }
  return std::nullopt;
}

std::unique_ptr<LaunchAtLogin> make_xdg_autostart(const std::string& app_id,
                                                  const std::string& app_name,
                                                  AutostartPlaces places) {
  return std::make_unique<XdgAutostart>(app_id, app_name, std::move(places));
}

std::unique_ptr<LaunchAtLogin> make_launch_at_login(const std::string& app_id,
                                                    const std::string& app_name) {
  // shared_ptr rather than unique_ptr: a lambda capturing a unique_ptr is move-only, and
  // std::function requires a copyable callable. The capture keeps the SystemInfo alive as long as
  // the facility.
  auto system = std::shared_ptr<SystemInfo>(make_system_info(app_id));
  AutostartPlaces places{
      [] {
        // The environment is read on every call, not once at creation, so a later change to it is
        // seen.
        return autostart_folder([](const char* name) -> std::optional<std::string> {
          const char* value = std::getenv(name);
          if (!value) return std::nullopt;
          return std::string(value);
        });
      },
      [system] { return system->executable_path(); },
  };
  return make_xdg_autostart(app_id, app_name, std::move(places));
}

}  // namespace vellumio::platform::gtk
