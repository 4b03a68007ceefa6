// The page commands about the application and the system: version, system
// language, font families, opening a URL and start-up timings.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/command_call.hpp"
#include "platform/result.hpp"

namespace vellumio::commands {

// The error text for a URL that open_external_url refuses.
inline constexpr char kRefusedUrlText[] =
    "only http, https, mailto and tel URLs can be opened";

// Whether `url` is an absolute http(s) URL with a host, or a mailto or tel
// URL; the scheme is compared without regard to case. Anything else would
// let a page start local programs or files through the system opener.
bool is_openable_url(std::string_view url);

Result<nlohmann::json> get_app_version(CommandCall& call);
Result<nlohmann::json> get_system_language(CommandCall& call);
Result<nlohmann::json> get_system_fonts(CommandCall& call);
Result<nlohmann::json> open_external_url(CommandCall& call);
Result<nlohmann::json> startup_metric(CommandCall& call);

}  // namespace vellumio::commands
