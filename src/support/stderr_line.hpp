// The program's lines on standard error, all of one form: "[Vellumio] ", the
// text and a line end, written in a single call so lines from different
// threads do not interleave.
#pragma once

#include <string>
#include <string_view>

namespace vellumio {

inline constexpr std::string_view kStderrTag = "[Vellumio] ";

// "[Vellumio] <text>\n".
std::string stderr_line(std::string_view text);

// Writes a line made by stderr_line, whole. Any thread; no allocation and
// no stdio, so crash handlers may use it.
void write_stderr(std::string_view line);

// Writes "[Vellumio] <text><detail>\n". Any thread.
void write_stderr_line(std::string_view text, std::string_view detail = {});

}  // namespace vellumio
