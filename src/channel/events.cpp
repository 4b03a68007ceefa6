// The event-name rule and the checked emit.
#include "channel/events.hpp"

#include "channel/shell_errors.hpp"

namespace vellumio {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Status emit_event_to_label(platform::Shell& shell, const std::string& label, std::string_view name,
                           const std::string& payload_json) {
  if (!is_valid_event_name(name)) return make_error(shell_errors::invalid_event_name(name));
  return shell.emit(label, std::string(name), payload_json);
}

}  // namespace vellumio
