// The system-wide show/hide shortcut: its registration from the settings and
// the one handler of the global-shortcut service.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/facilities.hpp"
#include "platform/shell.hpp"

namespace vellumio {

// The six stored key bindings, in the order the shortcut checks visit them.
inline constexpr std::array<std::string_view, 6> kKeyBindings{
    "key_binding_show_hide_app",        "key_binding_show_hide_toolbar",
    "key_binding_show_hide_whiteboard", "key_binding_show_hide_drawings",
    "key_binding_clear_desk",           "key_binding_toggle_toolbar_orientation"};

// "[NULL]" stored as a binding: the user removed the shortcut.
inline constexpr std::string_view kNoBinding = "[NULL]";

// Every "Control" written "CmdOrCtrl": the form bindings are stored in.
std::string stored_form_binding(std::string binding);

// Unregisters every shortcut, then registers key_binding_show_hide_app from
// the settings (the defaults when they cannot be loaded) unless it is empty
// or "[NULL]"; without AppState none. Never fails: a combination that cannot
// be registered simply does nothing. Main thread.
void register_global_shortcuts(platform::Shell& shell);

// The service's handler: Pressed toggles the overlay, Released does nothing.
void on_global_shortcut(platform::Shell& shell, const std::string& shortcut,
                        platform::ShortcutState state);

}  // namespace vellumio
