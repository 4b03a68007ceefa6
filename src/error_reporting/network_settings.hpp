// How reports reach the service: the proxy and certificate-check rules, as
// pure functions of an environment snapshot.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vellumio::error_reporting {

// Variable name -> value; a missing name is an unset variable.
using Environment = std::map<std::string, std::string, std::less<>>;

// The variables the rules below read, taken from the process environment.
Environment environment_snapshot();

// HTTP proxy: HTTP_PROXY, else http_proxy. HTTPS proxy: HTTPS_PROXY, else
// https_proxy, else the HTTP proxy. Empty values count as unset. Answers the
// proxy for an endpoint of `scheme`, none for a direct connection.
std::optional<std::string> proxy_for_scheme(std::string_view scheme, const Environment& env);

// Certificate checks stay on unless SSL_VERIFY is exactly "false".
bool tls_verification_enabled(const Environment& env);

}  // namespace vellumio::error_reporting
