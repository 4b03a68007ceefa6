// The interface languages the environment asks for, most preferred first.
#include "platform/gtk/preferred_languages.hpp"

#include <algorithm>

namespace vellumio::platform::gtk {
namespace {

// "C", "POSIX", "C.UTF-8": no language, only the absence of one.
bool names_a_language(const std::string& entry) {
  if (entry.empty()) return false;
  std::string base = entry.substr(0, entry.find_first_of(".@"));
  return base != "C" && base != "POSIX";
}

void add(std::vector<std::string>& list, const std::string& entry) {
  if (names_a_language(entry) && std::find(list.begin(), list.end(), entry) == list.end()) {
    list.push_back(entry);
  }
}

}  // namespace

std::vector<std::string> preferred_languages_from(const GetEnv& getenv) {
  std::vector<std::string> list;
  if (auto language = getenv("LANGUAGE")) {
    std::size_t start = 0;
    for (;;) {
      std::size_t end = language->find(':', start);
      add(list,
          language->substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = getenv(name)) add(list, *value);
  }
  return list;
}

}  // namespace vellumio::platform::gtk
