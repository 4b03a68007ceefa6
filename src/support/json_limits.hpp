// Nesting limits for JSON that arrives from outside (page messages, the
// settings file, settings patches), checked before any tree is built, so
// hostile depth meets an error text instead of a recursion. Not for the
// wording of the errors: each reader says what the limit means to it.
//
// Depth counts containers: a scalar alone is 0, [] and {} are 1, [[]] is 2.
// All functions: any thread, no recursion.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vellumio {

// A page message {cmd, args}: generous for any real call (the deepest,
// set_settings with toolbar items, needs 5) and above the settings limit,
// so a too deep patch meets the settings' own refusal.
inline constexpr std::size_t kPageMessageMaxDepth = 64;
// The stored settings need 3; what loads, saves or patches them may nest
// up to this deep. The indented writer's output grows with the square of
// the depth, so this also bounds the file a patch can make.
inline constexpr std::size_t kSettingsMaxDepth = 32;

// 1-based, as the JSON reader counts: lines by line feeds, columns in bytes.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Where `text` first opens a container beyond `max_depth`, found by one
// streaming pass that stores nothing and stops there. None when the text
// stays within the limit, and when it stops being JSON before that point
// (the caller's parser then reports that syntax error).
std::optional<TextPosition> find_excess_nesting(std::string_view text, std::size_t max_depth);

// Whether a value nests deeper than `max_depth`; visits at most the levels
// up to the limit.
bool nests_deeper_than(const nlohmann::json& value, std::size_t max_depth);

}  // namespace vellumio
