// Every error text that the shell layer itself answers a page with, in one
// place, so the wording stays consistent and each text names what it must.
// Handlers' own texts belong to the handlers.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vellumio::shell_errors {

// A name outside the command table.
std::string command_not_found(std::string_view command);
// The command takes the shared state and none is registered yet.
std::string state_not_managed(std::string_view command);
// A required argument member is absent.
std::string missing_argument(std::string_view command, std::string_view member);
// An argument member holds the wrong kind of JSON value; `expected` reads
// like "a string".
std::string wrong_argument_type(std::string_view command, std::string_view member,
                                std::string_view expected, const nlohmann::json& found);
// The arguments as a whole are not a JSON object.
std::string malformed_arguments(std::string_view command, std::string_view detail);
// A call the permission grant (or the origin rule) refuses.
std::string not_allowed(std::string_view command);
// An event name with characters outside letters, digits, "-", "/", ":", "_".
std::string invalid_event_name(std::string_view name);
// A command of the table whose handler this build does not carry.
std::string not_available_in_build(std::string_view command);
// A granted built-in command that our shell does not implement.
std::string builtin_not_implemented(std::string_view command);
// A handler ended by an exception instead of an answer.
std::string command_raised(std::string_view command, std::string_view what);
// A success value that cannot be written as JSON text.
std::string answer_not_serialisable(std::string_view command, std::string_view what);

}  // namespace vellumio::shell_errors
