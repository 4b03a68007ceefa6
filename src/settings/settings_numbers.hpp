// Integer kinds as the settings rules see them. A value built in C++ from a
// signed integer is still a non-negative integer when it is >= 0: the file
// would read it back as one.
#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace vellumio::settings_numbers {

inline std::optional<std::uint64_t> non_negative(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

inline std::optional<std::int64_t> negative(const nlohmann::json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() < 0) {
    return value.get<std::int64_t>();
  }
  return std::nullopt;
}

inline std::uint32_t low_32_bits(std::uint64_t value) {
  return static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
}

}  // namespace vellumio::settings_numbers
