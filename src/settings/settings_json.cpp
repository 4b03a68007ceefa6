// The reader normalises nlohmann's parse messages to "<message> at line L
// column C", the shape the pages and the error texts rely on.
#include "settings/settings_json.hpp"

#include <cstring>

#include "support/json_limits.hpp"

namespace vellumio {

std::string io_error_text(int code) {
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

namespace {

// The quoted token of a message ("...; last read: '<token>'") holds all of
// an unfinished text, which may be the rest of the file.
constexpr std::size_t kTokenExcerptBytes = 40;

std::string cut_last_read_token(std::string message) {
  static constexpr std::string_view kLastRead = "; last read: '";
  const std::size_t opening = message.find(kLastRead);
  if (opening == std::string::npos) return message;
  const std::size_t token = opening + kLastRead.size();
  const std::size_t closing = message.find('\'', token);
  // The token has no quote of its own escaped, so an unclosed one runs to the end.
  const std::size_t token_end = closing == std::string::npos ? message.size() : closing;
  if (token_end - token <= kTokenExcerptBytes) return message;
  std::size_t cut = token + kTokenExcerptBytes;
  // Never half a UTF-8 sequence.
  while (cut > token && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
  message.replace(cut, token_end - cut, "...");
  return message;
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// nlohmann: "[json.exception.parse_error.101] parse error at line 1, column 2:
// syntax error while parsing ...". The prefix is the library's, not a reader
// message, so it is dropped. Read by hand: the text may be long.
std::string reshape_parse_message(std::string_view what) {
  static constexpr std::string_view kPrefix = "[json.exception.";
  static constexpr std::string_view kAtLine = "error at line ";
  static constexpr std::string_view kColumn = ", column ";
  if (!what.starts_with(kPrefix)) return std::string(what);
  const std::size_t tag_end = what.find("] ");
  const std::size_t colon = what.find(": ");
  if (tag_end == std::string_view::npos || colon == std::string_view::npos || colon < tag_end) {
    return std::string(what);
  }
  std::string_view head = what.substr(tag_end + 2, colon - tag_end - 2);
  std::string message = cut_last_read_token(std::string(what.substr(colon + 2)));
  if (head.ends_with("error")) return message;
  const std::size_t at = head.find(kAtLine);
  const std::size_t comma = head.find(kColumn);
  if (at == std::string_view::npos || comma == std::string_view::npos || comma < at) {
    return std::string(what);
  }
  std::string_view line = head.substr(at + kAtLine.size(), comma - at - kAtLine.size());
  std::string_view column = head.substr(comma + kColumn.size());
  if (!all_digits(line) || !all_digits(column)) return std::string(what);
  message += " at line ";
  message += line;
  message += " column ";
  message += column;
  return message;
}

std::string too_deep_text() {
  return "nested deeper than " + std::to_string(kSettingsMaxDepth) + " levels";
}

}  // namespace

Result<nlohmann::json> parse_settings_text(std::string_view text) {
  // nlohmann skips a UTF-8 byte-order mark silently; a settings file with one
  // has always been a malformed file, and stays one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return make_error("expected value, found a byte-order mark at line 1 column 1");
  }
  if (auto at = find_excess_nesting(text, kSettingsMaxDepth)) {
    return make_error(too_deep_text() + " at line " + std::to_string(at->line) + " column " +
                      std::to_string(at->column));
  }
  try {
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true,
                                 /*ignore_comments=*/false);
  } catch (const nlohmann::json::exception& e) {
    return make_error(reshape_parse_message(e.what()));
  }
}

Result<std::string> write_settings_text(const nlohmann::json& settings) {
  // What the reader would refuse is never written: the file must load again.
  if (nests_deeper_than(settings, kSettingsMaxDepth)) {
    return make_error("settings not written: " + too_deep_text());
  }
  try {
    return settings.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception& e) {
    return make_error(reshape_parse_message(e.what()));
  }
}

}  // namespace vellumio
