// The nesting check runs nlohmann's SAX reader, which keeps its own state on
// the heap, with a handler that only counts levels; the position of a too
// deep container is then found by a plain byte scan of the text.
#include "support/json_limits.hpp"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellumio {
namespace {

using nlohmann::json;

class DepthCounter {
 public:
  explicit DepthCounter(std::size_t max_depth) : max_depth_(max_depth) {}

  bool too_deep() const { return too_deep_; }

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool key(json::string_t&) { return true; }
  bool start_object(std::size_t) { return open(); }
  bool start_array(std::size_t) { return open(); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  bool open() {
    if (++depth_ > max_depth_) too_deep_ = true;
    return !too_deep_;  // false stops the reader at once
  }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t max_depth_;
  std::size_t depth_ = 0;
  bool too_deep_ = false;
};

// The reader has accepted everything up to the too deep container, so a
// scan that knows only texts and brackets finds it at the same place.
TextPosition position_of_level(std::string_view text, std::size_t level) {
  TextPosition at{1, 0};
  std::size_t depth = 0;
  bool in_text = false;
  bool escaped = false;
  for (char c : text) {
    ++at.column;
    if (in_text) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_text = false;
      }
      continue;
    }
    switch (c) {
      case '"': in_text = true; break;
      case '[':
      case '{':
        if (++depth == level) return at;
        break;
      case ']':
      case '}': --depth; break;
      case '\n':
        ++at.line;
        at.column = 0;
        break;
      default: break;
    }
  }
  return at;
}

}  // namespace

std::optional<TextPosition> find_excess_nesting(std::string_view text, std::size_t max_depth) {
  DepthCounter counter(max_depth);
  json::sax_parse(text, &counter, json::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/false);
  if (!counter.too_deep()) return std::nullopt;
  return position_of_level(text, max_depth + 1);
}

bool nests_deeper_than(const json& value, std::size_t max_depth) {
  std::vector<std::pair<const json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth + 1 > max_depth) return true;
    for (const json& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

}  // namespace vellumio
