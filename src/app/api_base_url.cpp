// Choosing the web service's base address.
#include "app/api_base_url.hpp"

#include <cstdlib>

#include "app_identity.hpp"
#include "support/utf8.hpp"

namespace vellumio {

std::string choose_api_base_url(std::optional<std::string_view> env_value) {
  if (env_value && is_valid_utf8(*env_value)) return std::string(*env_value);
  return identity::kApiBaseUrl;
}

std::optional<std::string_view> read_api_base_url_variable() {
  const char* value = std::getenv(kApiBaseUrlVariable);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

}  // namespace vellumio
