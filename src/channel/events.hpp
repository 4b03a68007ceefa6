// Named events to the pages: the event-name rule and the checked emit that
// every native sender goes through.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "platform/shell.hpp"

namespace vellumio {

// Non-empty, and only ASCII letters, digits and "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

// Checks the name (invalid: the invalid-event-name text, nothing sent), then
// delivers `payload_json` to every web view labelled `label`. Any thread.
Status emit_event_to_label(platform::Shell& shell, const std::string& label,
                           const std::string& name, const std::string& payload_json);

}  // namespace vellumio
