// UTF-8 text: one decoder, and what the program builds on it (validity,
// lossy repair, white-space trimming).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumio {

// One step of decoding.
struct Utf8Character {
  char32_t code_point = 0;  // meaningful only when `well_formed`
  std::size_t length = 1;   // bytes taken, at least 1
  bool well_formed = false;
};

// The character that starts at byte `at` (< text.size()). Well-formed
// means no overlong form, no surrogate, nothing past U+10FFFF and no
// truncated sequence; an ill-formed one takes its maximal subpart (the bytes
// a browser replaces with one U+FFFD).
Utf8Character decode_utf8_at(std::string_view text, std::size_t at);

// Every character well formed: what "valid Unicode" means for environment
// values and files.
bool is_valid_utf8(std::string_view text);

// Each ill-formed maximal subpart replaced by U+FFFD, the way browsers
// decode UTF-8, so any bytes become some text instead of an error.
std::string replace_ill_formed_utf8(std::string_view bytes);

// Without the Unicode White_Space characters at both ends; ill-formed bytes
// count as text.
std::string_view trim_white_space(std::string_view text);

}  // namespace vellumio
