// One failure line on standard error, written in a single call so lines from
// different threads do not interleave.
#pragma once

#include <string_view>

namespace vellumio {

// Writes `prefix`, `text` and a line end. Any thread.
void write_stderr_line(std::string_view prefix, std::string_view text);

}  // namespace vellumio
