// What an update check tells: the answer of check_for_updates and the payload
// of the update_available event, built from the current version, the latest
// version (if any) and the web service's base address. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellumio {

// The running version as the pages see it (the same text as get_app_version).
std::string current_version_text();

// The maker's download page: the base address and "/download", joined as is.
std::string download_url(std::string_view api_base_url);

// {status, currentVersion} when there is no latest version; otherwise also
// latestVersion and downloadUrl, with status "update_available" or
// "up_to_date".
nlohmann::json update_check_result(std::string_view current,
                                   const std::optional<std::string>& latest,
                                   std::string_view api_base_url);

// {currentVersion, downloadUrl, latestVersion} when `latest` is newer than
// `current`; none otherwise.
std::optional<nlohmann::json> update_notice(std::string_view current,
                                            const std::optional<std::string>& latest,
                                            std::string_view api_base_url);

}  // namespace vellumio
