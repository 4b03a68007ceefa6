// The answer body of the version endpoint read into a version text: the
// rules for its shapes, its white space and hostile texts. Pure; any thread.
//
// Not for: asking the web service (latest_version.hpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumio {

// Longer texts are not versions, and they would end up in the page's notice.
inline constexpr std::size_t kLatestVersionMaxBytes = 64;

// The version of an answer body: one JSON object whose `appVersion` is a
// string (other members ignored, a second `appVersion` refused), or an array
// holding just that string; trimmed of Unicode white space. None when the
// body is anything else, or the trimmed text is empty, longer than
// kLatestVersionMaxBytes or holds a control character (bidirectional ones too).
std::optional<std::string> read_latest_version(std::string_view body);

}  // namespace vellumio
