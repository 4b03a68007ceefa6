// The one permission grant for the shell's built-in page commands: which
// windows, which origin, which commands (named "plugin:<module>|<command>")
// and the opener's URL rule. The program's own commands are not governed by
// it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vellumio {

// True for URIs of the app's own origin (vellumio://localhost), compared
// exactly: same scheme, same host, no user part, no port.
bool is_own_origin(std::string_view page_uri);

// The windows the grant covers: "main" and "settings", exactly.
bool is_granted_window(std::string_view label);

// Whether the built-in command is in the granted set.
bool is_granted_builtin(std::string_view command);

// The opener's rule: "mailto:*", "tel:*", "http://*" or "https://*".
bool opener_url_allowed(std::string_view url);

struct BuiltinCall {
  std::string_view command;
  std::string_view label;
  std::string_view page_uri;
  std::optional<std::string_view> url;  // the `url` argument, when a string
};

// The whole check: command granted, window granted, own origin, and for the
// opener's open-URL command a URL that the opener rule admits.
bool builtin_call_granted(const BuiltinCall& call);

// The granted set, for listing and tests.
std::span<const std::string_view> granted_builtin_commands();

}  // namespace vellumio
