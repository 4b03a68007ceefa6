// Language-tag normalisation and the covering rule.
#include "support/language_tags.hpp"

#include "support/utf8.hpp"

namespace vellumio {

std::string normalized_language_tag(std::string_view tag) {
  std::string out(trim_white_space(tag));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return out;
}

bool language_covers(std::string_view language, std::string_view tag) {
  if (language.empty()) return false;
  return tag == language ||
         (tag.size() > language.size() && tag.starts_with(language) && tag[language.size()] == '-');
}

}  // namespace vellumio
