// The reader normalises nlohmann's parse messages to "<message> at line L
// column C", the shape the pages and the error texts rely on.
#include "lib/settings_json.hpp"

#include <cstring>
#include <regex>

namespace vellumio {

std::string io_error_text(int code) {
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

namespace {

// nlohmann: "[json.exception.parse_error.101] parse error at line 1, column 2:
// syntax error while parsing ...". The prefix is the library's, not a reader
// message, so it is dropped.
std::string reshape_parse_message(const std::string& what) {
  static const std::regex kWithPosition(
      R"(^\[json\.exception\.[a-z_]+\.\d+\] [a-z ]*error at line (\d+), column (\d+): (.*)$)");
  static const std::regex kWithoutPosition(R"(^\[json\.exception\.[a-z_]+\.\d+\] [a-z ]*error: (.*)$)");
  std::smatch match;
  if (std::regex_match(what, match, kWithPosition)) {
    return match[3].str() + " at line " + match[1].str() + " column " + match[2].str();
  }
  if (std::regex_match(what, match, kWithoutPosition)) return match[1].str();
  return what;
}

}  // namespace

Result<nlohmann::json> parse_settings_text(std::string_view text) {
  // nlohmann skips a UTF-8 byte-order mark silently; a settings file with one
  // has always been a malformed file, and stays one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return make_error("expected value, found a byte-order mark at line 1 column 1");
  }
  try {
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true,
                                 /*ignore_comments=*/false);
  } catch (const nlohmann::json::exception& e) {
    return make_error(reshape_parse_message(e.what()));
  }
}

Result<std::string> write_settings_text(const nlohmann::json& settings) {
  try {
    return settings.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception& e) {
    return make_error(reshape_parse_message(e.what()));
  }
}

}  // namespace vellumio
