// Building events and envelopes: pure functions, so everything that goes on
// the wire can be checked without a network.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellumio::error_reporting {

enum class Level { kError, kFatal };

// What happened.
struct EventInfo {
  Level level = Level::kError;
  std::string message;          // message.formatted
  std::string exception_type;   // exception.values[0].type
  std::string exception_value;  // exception.values[0].value
  std::string mechanism = "generic";
  bool handled = true;  // false for crashes and fatal stops
};

// Who reports it; fixed for the run. Nothing here identifies the user or the
// machine (no host name): the service needs none of it.
struct EventContext {
  std::string release;
  std::string environment;
  std::string logger = "vellumio";
  std::string os_name;            // uname sysname
  std::string os_kernel_version;  // uname release
  std::string sdk_version;        // our client's version
};

std::string_view level_name(Level level);

// 32 lowercase hexadecimal digits from the kernel's random source (a UUID v4
// without dashes). Safe to call from a signal handler.
std::string new_event_id();

// RFC 3339 in UTC with milliseconds, e.g. "2024-05-01T12:34:56.789Z".
std::string rfc3339_utc(std::chrono::system_clock::time_point when);

// The event payload. `context.os_name` is left out when empty.
nlohmann::json build_event(const EventInfo& info, const EventContext& context,
                           std::string_view event_id,
                           std::chrono::system_clock::time_point timestamp);

// JSON text for the wire; invalid UTF-8 in messages is replaced rather than
// making the report fail.
std::string to_wire_json(const nlohmann::json& value);

// An envelope of one event item: header line, item header line, payload line.
std::string build_envelope(std::string_view event_id, std::string_view event_payload,
                           std::string_view dsn, std::chrono::system_clock::time_point sent_at);

}  // namespace vellumio::error_reporting
