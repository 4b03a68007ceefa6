// The system-wide show/hide shortcut: its registration and the one handler
// of the global-shortcut service.
#pragma once

#include <string>

#include "platform/facilities.hpp"
#include "platform/shell.hpp"

namespace vellumio {

// Unregisters every shortcut and registers the one from the settings.
// Never fails.
void register_global_shortcuts(platform::Shell& shell);

// The service's handler: Pressed toggles the overlay, Released does nothing.
void on_global_shortcut(platform::Shell& shell, const std::string& shortcut,
                        platform::ShortcutState state);

}  // namespace vellumio
