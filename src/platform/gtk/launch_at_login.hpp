// Launch at login as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<app id>.desktop (else ~/.config/autostart),
// whose Exec line starts this program by its absolute path. Written
// atomically; removed when switched off.
//
// Not for: remembering what the user asked (the launch_on_login setting).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/facilities.hpp"

namespace vellumio::platform::gtk {

// The Exec value that runs `program` with no arguments: the path quoted
// whole by the Desktop Entry rules (", `, $ and \ escaped with a backslash,
// % written %%), then string-escaped (\ written \\). Refuses a path that is
// not absolute, not UTF-8 or holds a control character, since no entry
// could carry it faithfully.
Result<std::string> desktop_exec_value(const std::string& program);

// The autostart folder from the environment, or none without XDG_CONFIG_HOME
// (absolute) and HOME.
std::optional<std::filesystem::path> autostart_folder(
    const std::function<std::optional<std::string>(const char*)>& environment);

struct AutostartPlaces {
  std::function<std::optional<std::filesystem::path>()> folder;
  std::function<std::optional<std::filesystem::path>()> program;
};

// The facility over explicit places (tests give temporary folders).
std::unique_ptr<LaunchAtLogin> make_xdg_autostart(const std::string& app_id,
                                                  const std::string& app_name,
                                                  AutostartPlaces places);

}  // namespace vellumio::platform::gtk
