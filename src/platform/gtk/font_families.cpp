// Font families through fontconfig, with the choice among localized names.
#include "platform/gtk/font_families.hpp"

#include <fontconfig/fontconfig.h>

#include <set>

#include "support/language_tags.hpp"

namespace vellumio::platform::gtk {
namespace {

std::vector<LocalizedName> localized_names(FcPattern* font) {
  std::vector<LocalizedName> names;
  FcChar8* family = nullptr;
  for (int index = 0; FcPatternGetString(font, FC_FAMILY, index, &family) == FcResultMatch;
       ++index) {
    FcChar8* language = nullptr;
    LocalizedName entry;
    entry.name = reinterpret_cast<const char*>(family);
    if (FcPatternGetString(font, FC_FAMILYLANG, index, &language) == FcResultMatch) {
      entry.language = reinterpret_cast<const char*>(language);
    }
    names.push_back(std::move(entry));
  }
  return names;
}

}  // namespace

std::string pick_family_name(const std::vector<LocalizedName>& names, const std::string& locale) {
  const std::string wanted = normalized_language_tag(locale);
  // Best first: the locale's own tag, a language covering it, US English's
  // own tag, a language covering US English; the first name when none.
  const std::string* best = nullptr;
  int best_rank = 0;
  for (const LocalizedName& entry : names) {
    const std::string tag = normalized_language_tag(entry.language);
    int rank = 0;
    if (!wanted.empty() && tag == wanted) {
      rank = 4;
    } else if (!wanted.empty() && language_covers(tag, wanted)) {
      rank = 3;
    } else if (tag == "en-us") {
      rank = 2;
    } else if (language_covers(tag, "en-us")) {
      rank = 1;
    }
    if (rank > best_rank) {
      best = &entry.name;
      best_rank = rank;
    }
  }
  if (best) return *best;
  return names.empty() ? std::string() : names.front().name;
}

std::string fontconfig_locale() {
  std::string locale;
  FcStrSet* languages = FcGetDefaultLangs();
  if (!languages) return locale;
  FcStrList* list = FcStrListCreate(languages);
  if (FcChar8* first = FcStrListNext(list)) locale = reinterpret_cast<const char*>(first);
  FcStrListDone(list);
  FcStrSetDestroy(languages);
  return locale;
}

Result<std::vector<std::string>> list_font_families(FcConfig* config, const std::string& locale) {
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, properties);
  FcObjectSetDestroy(properties);
  FcPatternDestroy(pattern);
  if (!fonts) return make_error("fontconfig could not list the fonts");
  std::set<std::string> families;
  for (int i = 0; i < fonts->nfont; ++i) {
    std::string name = pick_family_name(localized_names(fonts->fonts[i]), locale);
    if (!name.empty()) families.insert(std::move(name));
  }
  FcFontSetDestroy(fonts);
  return std::vector<std::string>(families.begin(), families.end());
}

}  // namespace vellumio::platform::gtk
