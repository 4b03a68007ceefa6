// The DSN names where reports go and the key that authorises them:
// {scheme}://{public_key}[:{secret}]@{host}[:{port}]/{optional path/}{project_id}
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumio::error_reporting {

struct Dsn {
  std::string scheme;  // "http" or "https"
  std::string public_key;
  std::string secret_key;  // legacy DSNs only; usually empty
  std::string host;        // as written, brackets kept for IPv6
  std::string port;        // digits, empty when the DSN names none
  std::string path;        // "" or "/prefix" without a trailing "/"
  std::string project_id;  // digits
};

// None for anything that is not a DSN of the form above.
std::optional<Dsn> parse_dsn(std::string_view text);

// {scheme}://{host[:port]}{path}/api/{project_id}/envelope/
std::string envelope_endpoint(const Dsn& dsn);

// The value of the X-Sentry-Auth header; `client_version` names our build.
std::string auth_header_value(const Dsn& dsn, std::string_view client_version);

}  // namespace vellumio::error_reporting
