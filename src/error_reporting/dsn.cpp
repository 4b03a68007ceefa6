#include "error_reporting/dsn.hpp"

#include <algorithm>

namespace vellumio::error_reporting {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters that never belong in a DSN; rejecting them keeps a stray space
// or control byte from ending up in a URL or a header line.
bool has_forbidden_char(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f || c == '?' || c == '#' || c == ',' || c == '"' || c == '\\';
  });
}

}  // namespace

std::optional<Dsn> parse_dsn(std::string_view text) {
  if (has_forbidden_char(text)) return std::nullopt;
  Dsn dsn;

  auto scheme_end = text.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  dsn.scheme = std::string(text.substr(0, scheme_end));
  if (dsn.scheme != "http" && dsn.scheme != "https") return std::nullopt;
  std::string_view rest = text.substr(scheme_end + 3);

  auto authority_end = rest.find('/');
  if (authority_end == std::string_view::npos) return std::nullopt;
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view path = rest.substr(authority_end);  // starts with '/'

  auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view userinfo = authority.substr(0, at);
  std::string_view hostport = authority.substr(at + 1);

  auto colon = userinfo.find(':');
  dsn.public_key = std::string(userinfo.substr(0, colon));
  if (colon != std::string_view::npos) {
    dsn.secret_key = std::string(userinfo.substr(colon + 1));
    if (dsn.secret_key.empty()) return std::nullopt;
  }
  if (dsn.public_key.empty() || dsn.public_key.find('@') != std::string::npos) return std::nullopt;

  std::string_view host = hostport;
  std::string_view port;
  if (!hostport.empty() && hostport.front() == '[') {
    auto close = hostport.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = hostport.substr(0, close + 1);
    std::string_view after = hostport.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else if (auto c = hostport.find(':'); c != std::string_view::npos) {
    host = hostport.substr(0, c);
    port = hostport.substr(c + 1);
    if (port.empty()) return std::nullopt;
  }
  if (host.empty() || host == "[]") return std::nullopt;
  if (!port.empty()) {
    if (!all_digits(port) || port.size() > 5) return std::nullopt;
    int value = std::stoi(std::string(port));
    if (value < 1 || value > 65535) return std::nullopt;
  }
  dsn.host = std::string(host);
  dsn.port = std::string(port);

  auto last_slash = path.rfind('/');
  std::string_view project = path.substr(last_slash + 1);
  if (!all_digits(project)) return std::nullopt;
  std::string_view prefix = path.substr(0, last_slash);
  if (prefix.find("//") != std::string_view::npos) return std::nullopt;
  dsn.path = std::string(prefix);
  dsn.project_id = std::string(project);
  return dsn;
}

std::string envelope_endpoint(const Dsn& dsn) {
  std::string url = dsn.scheme + "://" + dsn.host;
  if (!dsn.port.empty()) url += ":" + dsn.port;
  url += dsn.path + "/api/" + dsn.project_id + "/envelope/";
  return url;
}

std::string auth_header_value(const Dsn& dsn, std::string_view client_version) {
  std::string value = "Sentry sentry_version=7, sentry_client=vellumio-native/";
  value += client_version;
  value += ", sentry_key=" + dsn.public_key;
  if (!dsn.secret_key.empty()) value += ", sentry_secret=" + dsn.secret_key;
  return value;
}

}  // namespace vellumio::error_reporting
