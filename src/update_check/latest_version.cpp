#include "update_check/latest_version.hpp"

namespace vellumio {

std::optional<std::string> fetch_latest_version(const HttpClient& client,
                                                std::string_view api_base_url,
                                                std::chrono::milliseconds timeout) {
  HttpRequestOptions options;
  options.timeout = timeout;
  options.max_body_bytes = kLatestVersionMaxBodyBytes;
  auto response = client.get(std::string(api_base_url) + "/api/app/version", options);
  if (!response) return std::nullopt;
  const long status = response.value().status;
  if (status < 200 || status > 299) return std::nullopt;
  return read_latest_version(response.value().body);
}

std::optional<std::string> fetch_latest_version(const AppState& state) {
  if (!state.http_client) return std::nullopt;
  return fetch_latest_version(*state.http_client, state.api_base_url);
}

}  // namespace vellumio
