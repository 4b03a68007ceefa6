// The web service's base address: the environment's VELLUMIO_API_BASE_URL
// when it is set and valid UTF-8, taken unchanged, else the built-in one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumio {

inline constexpr char kApiBaseUrlVariable[] = "VELLUMIO_API_BASE_URL";

// `env_value`: the variable's value, none when unset. An empty value stays
// empty: the user asked for it.
std::string choose_api_base_url(std::optional<std::string_view> env_value);

// The variable's value in this process, none when unset.
std::optional<std::string_view> read_api_base_url_variable();

}  // namespace vellumio
