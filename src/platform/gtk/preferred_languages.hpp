// The interface languages the environment asks for, most preferred first.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vellumio::platform::gtk {

using GetEnv = std::function<std::optional<std::string>(const char* name)>;

// LANGUAGE (colon-separated), then LC_ALL, LC_MESSAGES and LANG, as given;
// empty entries and the C/POSIX locales (with any codeset) are skipped and
// each entry is listed once.
std::vector<std::string> preferred_languages_from(const GetEnv& getenv);

}  // namespace vellumio::platform::gtk
