// The update service's answer body and the version texts it yields: the
// body reader, the version numbers and the comparison.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/utf8.hpp"
#include "update_check/version_answer.hpp"
#include "update_check/version_numbers.hpp"

using namespace vellumio;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void check_comparison(std::string_view a, std::string_view b) {
  check(!is_newer_version(a, a));
  const bool both_numbers = parse_version_numbers(a) && parse_version_numbers(b);
  if (both_numbers) check(!(is_newer_version(a, b) && is_newer_version(b, a)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // A version from a body is short, trimmed, well-formed and free of
  // control characters: what the pages may show as it is.
  if (auto version = read_latest_version(input)) {
    check(!version->empty() && version->size() <= kLatestVersionMaxBytes);
    check(trim_unicode_white_space(*version) == *version);
    check(is_valid_utf8(*version));
    for (unsigned char byte : *version) check(byte >= 0x20 && byte != 0x7F);
    check_comparison(*version, "1.1.101");
  }

  // The input itself, cut at its first line feed, as two version texts.
  const std::size_t cut = input.find('\n');
  const std::string_view first = input.substr(0, cut);
  const std::string_view second =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  if (auto numbers = parse_version_numbers(first)) check(!numbers->empty());
  check(trim_unicode_white_space(first).size() <= first.size());
  check_comparison(first, second);
  return 0;
}
