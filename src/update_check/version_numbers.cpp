#include "update_check/version_numbers.hpp"

#include <algorithm>
#include <cstddef>

namespace vellumio {
namespace {

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point that starts at `text[at]` and its length in bytes, or a
// length of 0 when no well-formed sequence starts there.
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;
};

Decoded decode_at(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return {};
  }
  if (text.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(at + i))) return {};
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

// Where the code point ending just before `end` starts, or none.
std::optional<std::size_t> start_of_last(std::string_view text, std::size_t end) {
  std::size_t start = end;
  for (int back = 0; back < 4 && start > 0; ++back) {
    --start;
    if (!is_continuation(static_cast<unsigned char>(text[start]))) {
      if (decode_at(text, start).length == end - start) return start;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> parse_part(std::string_view part) {
  part = trim_unicode_white_space(part);
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = UINT64_MAX;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return fold_ascii(x) == fold_ascii(y);
         });
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    Decoded d = decode_at(text, begin);
    if (d.length == 0 || !is_unicode_white_space(d.code_point)) break;
    begin += d.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    auto start = start_of_last(text, end);
    if (!start || *start < begin || !is_unicode_white_space(decode_at(text, *start).code_point))
      break;
    end = *start;
  }
  return text.substr(begin, end - begin);
}

std::optional<std::vector<std::uint64_t>> parse_version_numbers(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (;;) {
    const std::size_t dot = text.find('.');
    auto value = parse_part(text.substr(0, dot));
    if (!value) return std::nullopt;
    numbers.push_back(*value);
    if (dot == std::string_view::npos) return numbers;
    text.remove_prefix(dot + 1);
  }
}

bool is_newer_version(std::string_view latest, std::string_view current) {
  auto latest_numbers = parse_version_numbers(latest);
  auto current_numbers = parse_version_numbers(current);
  if (!latest_numbers || !current_numbers) return !equal_ignoring_ascii_case(latest, current);
  const std::size_t length = std::max(latest_numbers->size(), current_numbers->size());
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint64_t a = i < latest_numbers->size() ? (*latest_numbers)[i] : 0;
    const std::uint64_t b = i < current_numbers->size() ? (*current_numbers)[i] : 0;
    if (a != b) return a > b;
  }
  return false;
}

}  // namespace vellumio
