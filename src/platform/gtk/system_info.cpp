// Folders, languages, fonts and the executable's path, read from the system.
#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "platform/gtk/facilities.hpp"
#include "platform/gtk/preferred_languages.hpp"

namespace vellumio::platform::gtk {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> special_dir(GUserDirectory which) {
  const char* path = g_get_user_special_dir(which);
  if (!path || !*path) return std::nullopt;
  return std::filesystem::path(path);
}

// Fontconfig's first default language ("de", "zh-cn"), lower case.
std::string default_font_language() {
  std::string language;
  FcStrSet* languages = FcGetDefaultLangs();
  if (!languages) return language;
  FcStrList* list = FcStrListCreate(languages);
  if (FcChar8* first = FcStrListNext(list)) language = reinterpret_cast<const char*>(first);
  FcStrListDone(list);
  FcStrSetDestroy(languages);
  for (char& c : language) c = static_cast<char>(g_ascii_tolower(c));
  return language;
}

bool same_language(std::string tag, const std::string& wanted) {
  for (char& c : tag) c = static_cast<char>(g_ascii_tolower(c));
  if (tag == wanted) return true;
  return tag.substr(0, tag.find('-')) == wanted.substr(0, wanted.find('-'));
}

// A font may name its family in several languages; the one in the user's
// language wins, else the first (normally the English name).
std::optional<std::string> family_name(FcPattern* font, const std::string& language) {
  std::optional<std::string> first;
  FcChar8* family = nullptr;
  for (int index = 0; FcPatternGetString(font, FC_FAMILY, index, &family) == FcResultMatch; ++index) {
    std::string name = reinterpret_cast<const char*>(family);
    if (!first) first = name;
    FcChar8* tag = nullptr;
    if (!language.empty() && FcPatternGetString(font, FC_FAMILYLANG, index, &tag) == FcResultMatch &&
        same_language(reinterpret_cast<const char*>(tag), language)) {
      return name;
    }
  }
  return first;
}

class GtkSystemInfo final : public SystemInfo {
 public:
  explicit GtkSystemInfo(std::string app_id) : app_id_(std::move(app_id)) {}

  std::optional<std::filesystem::path> config_dir() override {
    auto config_home = environment("XDG_CONFIG_HOME");
    if (config_home && !config_home->empty()) return std::filesystem::path(*config_home) / app_id_;
    auto home = environment("HOME");
    if (home && !home->empty()) return std::filesystem::path(*home) / ".config" / app_id_;
    return std::nullopt;
  }

  std::filesystem::path temp_dir() override { return std::filesystem::path(g_get_tmp_dir()); }

  std::optional<std::filesystem::path> pictures_dir() override {
    return special_dir(G_USER_DIRECTORY_PICTURES);
  }

  std::optional<std::filesystem::path> downloads_dir() override {
    return special_dir(G_USER_DIRECTORY_DOWNLOAD);
  }

  std::vector<std::string> preferred_languages() override {
    return preferred_languages_from(environment);
  }

  Result<std::vector<std::string>> font_families() override {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, properties);  // the current configuration
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    if (!fonts) return make_error("fontconfig could not list the fonts");
    const std::string language = default_font_language();
    std::set<std::string> families;
    for (int i = 0; i < fonts->nfont; ++i) {
      if (auto family = family_name(fonts->fonts[i], language)) families.insert(*family);
    }
    FcFontSetDestroy(fonts);
    return std::vector<std::string>(families.begin(), families.end());
  }

  std::optional<std::filesystem::path> executable_path() override {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
  }

 private:
  std::string app_id_;
};

}  // namespace

std::unique_ptr<SystemInfo> make_system_info(const std::string& app_id) {
  return std::make_unique<GtkSystemInfo>(app_id);
}

}  // namespace vellumio::platform::gtk
