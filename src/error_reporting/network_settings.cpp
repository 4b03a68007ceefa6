#include "error_reporting/network_settings.hpp"

#include <cstdlib>

namespace vellumio::error_reporting {
namespace {

constexpr const char* kVariables[] = {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy",
                                      "SSL_VERIFY"};

std::optional<std::string> non_empty(const Environment& env, std::string_view name) {
  auto it = env.find(name);
  if (it == env.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

}  // namespace

Environment environment_snapshot() {
  Environment env;
  for (const char* name : kVariables) {
    if (const char* value = std::getenv(name)) env.emplace(name, value);
  }
  return env;
}

std::optional<std::string> proxy_for_scheme(std::string_view scheme, const Environment& env) {
  auto http = non_empty(env, "HTTP_PROXY");
  if (!http) http = non_empty(env, "http_proxy");
  if (scheme == "http") return http;
  if (scheme != "https") return std::nullopt;
  auto https = non_empty(env, "HTTPS_PROXY");
  if (!https) https = non_empty(env, "https_proxy");
  return https ? https : http;
}

bool tls_verification_enabled(const Environment& env) {
  auto it = env.find("SSL_VERIFY");
  return it == env.end() || it->second != "false";
}

}  // namespace vellumio::error_reporting
