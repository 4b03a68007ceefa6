// The granted built-in command set and the rules that apply it.
#include "dispatch/permission_grant.hpp"

#include <array>

#include "app_identity.hpp"

namespace vellumio {
namespace {

constexpr std::string_view kOpenUrl = "plugin:opener|open_url";

// Read-only queries and a few harmless operations only: nothing that hides,
// closes, moves, resizes or restyles a window, starts a window drag, or
// touches the global shortcuts.
// clang-format off
constexpr std::string_view kGranted[] = {
    // application information
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|shell_version",
    "plugin:app|version",
    "plugin:app|supports_multiple_windows",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    // events
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    // images
    "plugin:image|new",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|rgba",
    "plugin:image|size",
    // menus
    "plugin:menu|new",
    "plugin:menu|append",
    "plugin:menu|prepend",
    "plugin:menu|insert",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|items",
    "plugin:menu|get",
    "plugin:menu|popup",
    "plugin:menu|create_default",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|text",
    "plugin:menu|set_text",
    "plugin:menu|is_enabled",
    "plugin:menu|set_enabled",
    "plugin:menu|set_accelerator",
    "plugin:menu|is_checked",
    "plugin:menu|set_checked",
    "plugin:menu|set_icon",
    "plugin:menu|set_as_help_menu",
    "plugin:menu|set_as_windows_menu",
    // paths
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    // resources
    "plugin:resources|close",
    // tray
    "plugin:tray|new",
    "plugin:tray|get_by_id",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:tray|set_icon_with_template",
    // web views
    "plugin:webview|get_all_webviews",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools",
    // windows: read-only queries, the maximise toggle, show and focus
    "plugin:window|get_all_windows",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|primary_monitor",
    "plugin:window|monitor_from_point",
    "plugin:window|cursor_position",
    "plugin:window|scale_factor",
    "plugin:window|inner_position",
    "plugin:window|outer_position",
    "plugin:window|inner_size",
    "plugin:window|outer_size",
    "plugin:window|is_fullscreen",
    "plugin:window|is_minimized",
    "plugin:window|is_maximized",
    "plugin:window|is_focused",
    "plugin:window|is_decorated",
    "plugin:window|is_resizable",
    "plugin:window|is_maximizable",
    "plugin:window|is_minimizable",
    "plugin:window|is_closable",
    "plugin:window|is_visible",
    "plugin:window|is_enabled",
    "plugin:window|is_always_on_top",
    "plugin:window|title",
    "plugin:window|theme",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|show",
    "plugin:window|set_focus",
    // launch at login
    "plugin:autostart|enable",
    "plugin:autostart|disable",
    "plugin:autostart|is_enabled",
    // dialogs
    "plugin:dialog|message",
    "plugin:dialog|open",
    "plugin:dialog|save",
    // opener
    "plugin:opener|open_url",
    "plugin:opener|reveal_item_in_dir",
};
// clang-format on

}  // namespace

bool is_own_origin(std::string_view page_uri) {
  constexpr std::string_view origin = identity::kAppOrigin;
  if (!page_uri.starts_with(origin)) return false;
  std::string_view rest = page_uri.substr(origin.size());
  // The authority ends here; anything else (".evil", ":8080", "@") is another host.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_granted_window(std::string_view label) { return label == "main" || label == "settings"; }

bool is_granted_builtin(std::string_view command) {
  for (std::string_view granted : kGranted) {
    if (granted == command) return true;
  }
  return false;
}

bool opener_url_allowed(std::string_view url) {
  for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

bool builtin_call_granted(const BuiltinCall& call) {
  if (!is_granted_builtin(call.command) || !is_granted_window(call.label) ||
      !is_own_origin(call.page_uri)) {
    return false;
  }
  if (call.command == kOpenUrl) return call.url && opener_url_allowed(*call.url);
  return true;
}

std::span<const std::string_view> granted_builtin_commands() { return kGranted; }

}  // namespace vellumio
