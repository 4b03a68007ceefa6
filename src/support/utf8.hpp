// UTF-8 validity: what "valid Unicode" means for environment values.
#pragma once

#include <string_view>

namespace vellumio {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF,
// no truncated sequence.
bool is_valid_utf8(std::string_view text);

}  // namespace vellumio
