// A strict UTF-8 decoder (the well-formed byte sequences of Unicode 3.9) and
// the rules built on it.
#include "support/utf8.hpp"

namespace vellumio {
namespace {

// Unicode White_Space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool white_space_at(std::string_view text, std::size_t at, std::size_t& length) {
  const Utf8Character c = decode_utf8_at(text, at);
  length = c.length;
  return c.well_formed && is_white_space(c.code_point);
}

}  // namespace

Utf8Character decode_utf8_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  // Continuation count and the range allowed for the first continuation
  // byte, which rules out overlong forms, surrogates and values past U+10FFFF.
  std::size_t needed = 0;
  unsigned char first_low = 0x80;
  unsigned char first_high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) first_low = 0xA0;
    if (lead == 0xED) first_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    value = lead & 0x07;
    if (lead == 0xF0) first_low = 0x90;
    if (lead == 0xF4) first_high = 0x8F;
  } else {
    return {0, 1, false};
  }
  std::size_t length = 1;
  while (length <= needed && at + length < text.size()) {
    const auto c = static_cast<unsigned char>(text[at + length]);
    const unsigned char low = length == 1 ? first_low : 0x80;
    const unsigned char high = length == 1 ? first_high : 0xBF;
    if (c < low || c > high) break;
    value = (value << 6) | (c & 0x3F);
    ++length;
  }
  if (length != needed + 1) return {0, length, false};
  return {value, length, true};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character c = decode_utf8_at(text, at);
    if (!c.well_formed) return false;
    at += c.length;
  }
  return true;
}

std::string replace_ill_formed_utf8(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character c = decode_utf8_at(bytes, at);
    if (c.well_formed) {
      out.append(bytes.substr(at, c.length));
    } else {
      out += kReplacement;
    }
    at += c.length;
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  std::size_t length = 0;
  while (start < text.size() && white_space_at(text, start, length)) start += length;
  std::size_t end = start;  // one past the last character that is not white space
  for (std::size_t at = start; at < text.size(); at += length) {
    if (!white_space_at(text, at, length)) end = at + length;
  }
  return text.substr(start, end - start);
}

}  // namespace vellumio
