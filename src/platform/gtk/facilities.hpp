// The GTK builds of the system facilities, one factory each; every facility
// lives in its own file.
#pragma once

#include <memory>
#include <string>

#include "platform/facilities.hpp"

namespace vellumio::platform::gtk {

std::unique_ptr<SystemInfo> make_system_info(const std::string& app_id);
std::unique_ptr<Opener> make_opener();
std::unique_ptr<Tray> make_tray(const std::string& app_id, const std::string& app_name);
std::unique_ptr<GlobalShortcuts> make_global_shortcuts();
std::unique_ptr<LaunchAtLogin> make_launch_at_login(const std::string& app_id,
                                                    const std::string& app_name);
std::unique_ptr<Dialogs> make_dialogs();

// "<facility> is not available yet": the answer of facilities this build does
// not carry yet.
inline std::string not_available_yet(const std::string& facility) {
  return facility + " is not available yet";
}

}  // namespace vellumio::platform::gtk
