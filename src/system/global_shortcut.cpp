// The system-wide shortcut: registration from the settings and its handler.
#include "system/global_shortcut.hpp"

#include <nlohmann/json.hpp>

#include "settings/settings_store.hpp"
#include "state/app_state.hpp"
#include "system/main_window.hpp"

namespace vellumio {

std::string stored_form_binding(std::string binding) {
  static constexpr std::string_view kPage = "Control";
  static constexpr std::string_view kStored = "CmdOrCtrl";
  std::size_t at = 0;
  while ((at = binding.find(kPage, at)) != std::string::npos) {
    binding.replace(at, kPage.size(), kStored);
    at += kStored.size();
  }
  return binding;
}

void register_global_shortcuts(platform::Shell& shell) {
  platform::GlobalShortcuts& service = shell.shortcuts();
  // Nothing to act on: an unregister that fails leaves nothing of ours.
  (void)service.unregister_all();
  auto state = get_app_state(shell);
  if (!state) return;
  auto loaded = load_settings(state->settings_path);
  const nlohmann::json settings = loaded ? std::move(loaded).value() : default_settings();
  auto binding = settings.find(kKeyBindings[0]);
  if (binding == settings.end() || !binding->is_string()) return;
  const std::string text = binding->get<std::string>();
  if (text.empty() || text == kNoBinding) return;
  // A combination the system refuses leaves the user without the shortcut;
  // there is nobody to tell.
  (void)service.register_accelerator(text);
}

void on_global_shortcut(platform::Shell& shell, const std::string& /*shortcut*/,
                        platform::ShortcutState state) {
  if (state != platform::ShortcutState::Pressed) return;
  (void)toggle_app_visibility(shell);  // a key press has nobody to tell
}

}  // namespace vellumio
