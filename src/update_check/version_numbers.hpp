// Version texts: trimming of Unicode white space, reading "1.2.3" as numbers
// and deciding whether one version is newer than another. Pure; any thread.
//
// Not for: fetching the latest version (latest_version.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vellumio {

// Whether `code_point` has the Unicode White_Space property (tab to carriage
// return, space, next line, no-break space, the typographic spaces, line and
// paragraph separators, ideographic space).
bool is_unicode_white_space(char32_t code_point);

// `text` without Unicode white space at either end. Bytes that are not
// well-formed UTF-8 are never trimmed, so trimming stops at them.
std::string_view trim_unicode_white_space(std::string_view text);

// The "."-separated parts as unsigned 64-bit numbers: each part, trimmed of
// white space, is an optional "+" and one or more decimal digits. None for an
// empty text, an empty part, any other character or a part past 2^64 - 1.
std::optional<std::vector<std::uint64_t>> parse_version_numbers(std::string_view text);

// Numbers compared position by position, a missing position counting as 0;
// when either text is not numbers, any difference but the case of ASCII
// letters counts as newer.
bool is_newer_version(std::string_view latest, std::string_view current);

}  // namespace vellumio
