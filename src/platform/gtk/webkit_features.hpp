// WebKit's named features (WebKitFeature) switched on or off by identifier.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _WebKitSettings WebKitSettings;

namespace vellumio::platform::gtk {

using FeatureChoice = std::pair<std::string, bool>;

// "Name=1,Other=0" -> {{"Name", true}, {"Other", false}}; malformed entries
// are skipped.
std::vector<FeatureChoice> parse_feature_choices(std::string_view text);

// Applies each choice whose identifier this WebKit knows; returns the
// identifiers it does not know (WebKit renames features between releases).
std::vector<std::string> apply_feature_choices(WebKitSettings* settings,
                                               const std::vector<FeatureChoice>& choices);

}  // namespace vellumio::platform::gtk
