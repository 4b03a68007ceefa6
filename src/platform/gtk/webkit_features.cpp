// WebKit's named features, set by identifier. Main thread only.
#include "platform/gtk/webkit_features.hpp"

#include <webkit2/webkit2.h>

namespace vellumio::platform::gtk {

std::vector<FeatureChoice> parse_feature_choices(std::string_view text) {
  std::vector<FeatureChoice> choices;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t equals = item.find('=');
    if (equals == 0 || equals == std::string_view::npos) continue;
    const std::string_view value = item.substr(equals + 1);
    if (value != "0" && value != "1") continue;
    choices.emplace_back(std::string(item.substr(0, equals)), value == "1");
  }
  return choices;
}

std::vector<std::string> apply_feature_choices(WebKitSettings* settings,
                                               const std::vector<FeatureChoice>& choices) {
  std::vector<std::string> unknown;
  if (choices.empty()) return unknown;
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (const auto& [identifier, enabled] : choices) {
    bool found = false;
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
      WebKitFeature* feature = webkit_feature_list_get(features, i);
      if (identifier == webkit_feature_get_identifier(feature)) {
        webkit_settings_set_feature_enabled(settings, feature, enabled ? TRUE : FALSE);
        found = true;
        break;
      }
    }
    if (!found) unknown.push_back(identifier);
  }
  webkit_feature_list_unref(features);
  return unknown;
}

}  // namespace vellumio::platform::gtk
