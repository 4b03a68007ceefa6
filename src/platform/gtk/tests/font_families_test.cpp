// The choice among a font family's localized names: as a table, and through
// fontconfig on a font file whose family has five names.
#include "platform/gtk/font_families.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>

namespace vellumio::platform::gtk {
namespace {

// pick_family_name first matches the locale's tag exactly, ignoring case and treating "_" as "-".
// It then matches the tag's language alone, so de-ch gets de. With neither, it takes an en-US name
// over en-gb, or the plain en name in the chinese table, and after that the first name. A bare zh
// matches no regional zh name, and an empty list gives an empty string.
TEST(FontFamilyName, TheLocalesTagThenUsEnglishThenTheFirstName) {
  const std::vector<LocalizedName> chinese{
      {"zh-cn", "Simplified"}, {"en", "English"}, {"zh-tw", "Traditional"}};
  const std::vector<LocalizedName> regional{{"fr", "French"},
                                            {"de", "German"},
                                            {"en-gb", "British"},
                                            {"en-US", "American"},
                                            {"de-AT", "Austrian"}};
  struct Case {
    const char* name;
    const std::vector<LocalizedName>* names;
    const char* locale;
    const char* picked;
  };
  const Case cases[] = {
      {"exact tag", &chinese, "zh-tw", "Traditional"},
      {"exact tag written otherwise", &chinese, "ZH_CN", "Simplified"},
      {"zh-hk is not zh-tw", &chinese, "zh-hk", "English"},
      {"a bare language is not a region's name", &chinese, "zh", "English"},
      {"no locale", &chinese, "", "English"},
      {"the region's own name before its language's", &regional, "de-at", "Austrian"},
      {"a language's name serves its regions", &regional, "de-ch", "German"},
      {"en-us before en-gb", &regional, "ja", "American"},
      {"a British locale gets the British name", &regional, "en-gb", "British"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_family_name(*c.names, c.locale), c.picked) << c.name;
  }
  EXPECT_EQ(pick_family_name({{"fr", "Première"}, {"it", "Seconda"}}, "ja"), "Première");
  EXPECT_EQ(pick_family_name({{"", "Untagged"}}, "ja"), "Untagged");
  EXPECT_EQ(pick_family_name({}, "ja"), "");
}

// Lets unique_ptr release the configuration with FcConfigDestroy.
struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// A configuration that holds the test font only.
std::unique_ptr<FcConfig, ConfigDeleter> config_with_test_font() {
  // FcConfigCreate starts an empty configuration, so the test font is the only family listed and
  // the system's fonts cannot change the results.
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigCreate());
  const std::string file = std::string(VELLUMIO_GTK_TEST_FONTS) + "/localized_names.ttf";
  if (!config ||
      !FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()))) {
    // A null return when creation or adding the file fails; the test asserts on it before use.
    return nullptr;
  }
  return config;
}

// Exactly one family must come back for each locale, under the name pick_family_name would choose.
// zh-hk, fr and no locale all fall back to the default name, and de-at gets the German one through
// its language.
TEST(FontFamilies, ListsAFamilyUnderTheNameForTheLocale) {
  auto config = config_with_test_font();
  ASSERT_TRUE(config);
  struct Case {
    const char* locale;
    const char* family;
  };
  const Case cases[] = {
      {"zh-tw", "維魯測試黑體"},         {"zh-cn", "维鲁测试黑体"},
      {"ja", "ヴェルミオ テスト"},       {"de", "Vellumio Testschrift"},
      {"de-at", "Vellumio Testschrift"}, {"zh-hk", "Vellumio Test Sans"},
      {"fr", "Vellumio Test Sans"},      {"", "Vellumio Test Sans"},
  };
  for (const Case& c : cases) {
    auto families = list_font_families(config.get(), c.locale);
    ASSERT_TRUE(families.ok()) << families.error();
    EXPECT_EQ(families.value(), std::vector<std::string>{c.family}) << c.locale;
  }
}

}  // namespace
}  // namespace vellumio::platform::gtk
