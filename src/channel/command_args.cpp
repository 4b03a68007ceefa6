// The argument type rules: text, optional text, bool, integer, JSON.
#include "channel/command_args.hpp"

#include <stdexcept>

#include "channel/shell_errors.hpp"

namespace vellumio {
namespace {

using nlohmann::json;

Result<ArgValue> refuse(std::string_view command, const ArgRule& rule, std::string_view expected,
                        const json& found) {
  return make_error(shell_errors::wrong_argument_type(command, rule.member, expected, found));
}

// Only numbers written without fraction or exponent within int64 qualify;
// nlohmann reads such numbers as signed or unsigned, everything else as float.
std::optional<std::int64_t> as_int64(const json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

}  // namespace

Result<ArgValue> read_argument(std::string_view command, const ArgRule& rule, const json& args) {
  auto it = args.find(rule.member);
  if (it == args.end()) {
    if (rule.type == ArgType::OptionalText) {
      return ArgValue(std::in_place_index<1>, std::nullopt);
    }
    return make_error(shell_errors::missing_argument(command, rule.member));
  }
  const json& value = *it;
  switch (rule.type) {
    case ArgType::Text:
      if (!value.is_string()) return refuse(command, rule, "a string", value);
      return ArgValue(std::in_place_index<0>, value.get<std::string>());
    case ArgType::OptionalText:
      if (value.is_null()) return ArgValue(std::in_place_index<1>, std::nullopt);
      if (!value.is_string()) return refuse(command, rule, "a string or null", value);
      return ArgValue(std::in_place_index<1>, value.get<std::string>());
    case ArgType::Bool:
      if (!value.is_boolean()) return refuse(command, rule, "a boolean", value);
      return ArgValue(std::in_place_index<2>, value.get<bool>());
    case ArgType::Integer:
      if (auto n = as_int64(value)) return ArgValue(std::in_place_index<3>, *n);
      return refuse(command, rule, "an integer in the signed 64-bit range", value);
    case ArgType::Json: return ArgValue(std::in_place_index<4>, value);
  }
  return make_error(shell_errors::malformed_arguments(command, "unknown argument type"));
}

void CommandArgs::add(std::string_view member, ArgValue value) {
  values_.emplace_back(std::string(member), std::move(value));
}

const ArgValue& CommandArgs::find(const ArgRule& rule, ArgType asked) const {
  if (rule.type != asked) {
    throw std::logic_error("argument " + std::string(rule.member) + " read with another type");
  }
  for (const auto& [name, value] : values_) {
    if (name == rule.member && value.index() == static_cast<std::size_t>(asked)) return value;
  }
  throw std::out_of_range("no argument named " + std::string(rule.member));
}

const std::string& CommandArgs::text(const ArgRule& rule) const {
  return std::get<0>(find(rule, ArgType::Text));
}

const std::optional<std::string>& CommandArgs::optional_text(const ArgRule& rule) const {
  return std::get<1>(find(rule, ArgType::OptionalText));
}

bool CommandArgs::boolean(const ArgRule& rule) const {
  return std::get<2>(find(rule, ArgType::Bool));
}

std::int64_t CommandArgs::integer(const ArgRule& rule) const {
  return std::get<3>(find(rule, ArgType::Integer));
}

const json& CommandArgs::json_value(const ArgRule& rule) const {
  return std::get<4>(find(rule, ArgType::Json));
}

Result<CommandArgs> read_arguments(std::string_view command, std::span<const ArgRule> rules,
                                   std::string_view args_json) {
  CommandArgs read;
  if (rules.empty()) return read;
  json args = json::parse(args_json, nullptr, /*allow_exceptions=*/false);
  if (!args.is_object()) {
    return make_error(
        shell_errors::malformed_arguments(command, "the arguments are not a JSON object"));
  }
  for (const ArgRule& rule : rules) {
    auto value = read_argument(command, rule, args);
    if (!value) return make_error(value.error());
    read.add(rule.member, std::move(value).value());
  }
  return read;
}

}  // namespace vellumio
