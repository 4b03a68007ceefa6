#include "update_check/update_outcome.hpp"

#include "app_identity.hpp"
#include "update_check/version_numbers.hpp"

namespace vellumio {

using nlohmann::json;

std::string current_version_text() { return identity::kVersion; }

std::string download_url(std::string_view api_base_url) {
  return std::string(api_base_url) + "/download";
}

// Objects keep their members in byte order of the names, which is the order
// both answers are written in.
json update_check_result(std::string_view current, const std::optional<std::string>& latest,
                         std::string_view api_base_url) {
  json result = {{"currentVersion", current}};
  if (!latest) {
    result["status"] = "unavailable";
    return result;
  }
  result["latestVersion"] = *latest;
  result["downloadUrl"] = download_url(api_base_url);
  result["status"] = is_newer_version(*latest, current) ? "update_available" : "up_to_date";
  return result;
}

std::optional<json> update_notice(std::string_view current,
                                  const std::optional<std::string>& latest,
                                  std::string_view api_base_url) {
  if (!latest || !is_newer_version(*latest, current)) return std::nullopt;
  return json{{"currentVersion", current},
              {"downloadUrl", download_url(api_base_url)},
              {"latestVersion", *latest}};
}

}  // namespace vellumio
