// Single-write failure lines on standard error.
#include "support/stderr_line.hpp"

#include <cstdio>
#include <string>

namespace vellumio {

void write_stderr_line(std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(prefix.size() + text.size() + 1);
  line.append(prefix).append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vellumio
