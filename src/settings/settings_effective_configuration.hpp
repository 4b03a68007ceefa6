// EffectiveConfiguration: the lists of valid values and the maximum stroke
// width derived from the settings, and the lookups that the patch rules and
// the settings view share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "settings/settings_schema.hpp"

namespace vellumio {

struct EffectiveConfiguration {
  decltype(kToolIds) tools = kToolIds;
  std::array<std::uint32_t, kPaletteSize> color_indices{0, 1, 2, 3, 4, 5, 6};
  std::array<std::uint32_t, kWidthTableSize> width_indices{0, 1, 2, 3};
  decltype(kLanguageCodes) languages = kLanguageCodes;
  std::uint32_t max_stroke_width = kMaxStrokeWidthMin;  // 72..200
};

// The record for loaded settings: `max_stroke_width` read as 72..200.
EffectiveConfiguration effective_configuration_of(const nlohmann::json& settings);

std::string allowed_tool_or_pen(const std::string& candidate, const EffectiveConfiguration& config);
std::uint32_t allowed_color_index(std::uint32_t candidate, const EffectiveConfiguration& config);
std::uint32_t allowed_width_index(std::uint32_t candidate, const EffectiveConfiguration& config);
std::string allowed_language_or_auto(const std::string& candidate,
                                     const EffectiveConfiguration& config);

}  // namespace vellumio
