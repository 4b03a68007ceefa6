// The wording of the shell layer's error texts.
#include "channel/shell_errors.hpp"

#include <cstdint>
#include <initializer_list>

#include <nlohmann/json.hpp>

namespace vellumio::shell_errors {
namespace {

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// What a mismatching value is, in the words the type rules use.
std::string_view describe_kind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "a number with a fraction or an exponent";
    case nlohmann::json::value_t::number_unsigned:
      if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        return "an integer beyond the signed 64-bit range";
      }
      return "an integer";
    case nlohmann::json::value_t::number_integer: return "an integer";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
  }
  return "an unknown value";
}

}  // namespace

std::string command_not_found(std::string_view command) {
  return cat({"command ", command, " not found"});
}

std::string state_not_managed(std::string_view command) {
  return cat({"command ", command,
              " cannot run: its argument `state` (AppState) is not registered with the shell yet"});
}

std::string missing_argument(std::string_view command, std::string_view member) {
  return cat({"invalid arguments for command ", command, ": the required member `", member,
              "` is missing"});
}

std::string wrong_argument_type(std::string_view command, std::string_view member,
                                std::string_view expected, const nlohmann::json& found) {
  return cat({"invalid arguments for command ", command, ": member `", member, "`: expected ",
              expected, ", found ", describe_kind(found)});
}

std::string malformed_arguments(std::string_view command, std::string_view detail) {
  return cat({"invalid arguments for command ", command, ": ", detail});
}

std::string not_allowed(std::string_view command) {
  return cat({"command ", command, " is not allowed for this page"});
}

std::string invalid_event_name(std::string_view name) {
  return cat({"invalid event name \"", name,
              "\": only letters, digits and the characters - / : _ are allowed"});
}

std::string not_available_in_build(std::string_view command) {
  return cat({"command ", command, " is not available in this build"});
}

std::string builtin_not_implemented(std::string_view command) {
  return cat({"built-in command ", command, " is granted but not implemented by this shell"});
}

std::string command_raised(std::string_view command, std::string_view what) {
  return cat({"command ", command, " failed unexpectedly: ", what});
}

std::string answer_not_serialisable(std::string_view command, std::string_view what) {
  return cat({"the answer of command ", command, " cannot be written as JSON: ", what});
}

}  // namespace vellumio::shell_errors
