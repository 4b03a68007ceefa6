// Language tags as the program compares them: the tray's language choice
// and the choice among a font's localized family names use these rules.
#pragma once

#include <string>
#include <string_view>

namespace vellumio {

// Trimmed of white space at both ends, ASCII letters lower-cased, "_"
// written "-": " pt_BR" and "pt-br" are one tag.
std::string normalized_language_tag(std::string_view tag);

// Whether the normalized tag `language` names the normalized tag `tag`
// itself or a more specific form of it: "zh" covers "zh", "zh-tw" and
// "zh-hant-tw"; "zh-tw" does not cover "zh-cn", and "z" does not cover "zh".
bool language_covers(std::string_view language, std::string_view tag);

}  // namespace vellumio
