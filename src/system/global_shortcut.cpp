// Global shortcut registration and handler. Registering the binding from
// the settings comes with the settings store; until then none is active.
#include "system/global_shortcut.hpp"

#include "system/main_window.hpp"

namespace vellumio {

void register_global_shortcuts(platform::Shell& shell) {
  // Nothing to act on: an unregister that fails leaves nothing of ours.
  (void)shell.shortcuts().unregister_all();
}

void on_global_shortcut(platform::Shell& shell, const std::string& /*shortcut*/,
                        platform::ShortcutState state) {
  if (state != platform::ShortcutState::Pressed) return;
  (void)toggle_app_visibility(shell);  // a key press has nobody to tell
}

}  // namespace vellumio
