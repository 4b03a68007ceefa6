// Lines on standard error in the program's one form.
#include "support/stderr_line.hpp"

#include <unistd.h>

#include <cerrno>

namespace vellumio {

std::string stderr_line(std::string_view text) {
  std::string line;
  line.reserve(kStderrTag.size() + text.size() + 1);
  line.append(kStderrTag).append(text).push_back('\n');
  return line;
}

void write_stderr(std::string_view line) {
  while (!line.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}

void write_stderr_line(std::string_view text, std::string_view detail) {
  std::string joined;
  joined.reserve(text.size() + detail.size());
  joined.append(text).append(detail);
  write_stderr(stderr_line(joined));
}

}  // namespace vellumio
