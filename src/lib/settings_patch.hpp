// The patch rules: how a partial settings object changes the stored one.
// Eleven keys are normalised (see kSettingsSchema's patch column); every
// other member is stored exactly as sent.
#pragma once

#include <nlohmann/json.hpp>

#include "lib/settings_effective_configuration.hpp"

namespace vellumio {

// Changes `settings` in place. A patch that is not an object, or is empty,
// changes nothing. Cannot fail.
void apply_settings_patch(nlohmann::json& settings, const nlohmann::json& patch,
                          const EffectiveConfiguration& config);

}  // namespace vellumio
