/*
 * Checks how the locale's name is chosen from two environment values and the text of a settings
 * file, and how that name becomes a numeric locale identifier and then a code page.
 */
#include <gtest/gtest.h>

#include "platform/winlike/winlike_locale_map.h"

namespace platform::winlike {
namespace {

TEST(LocaleMapTest, TheLocaleComesFromLcAllThenLangThenTheSystemsFile) {
  const char* file = "# set by the installer\nLANGUAGE=en_GB:en\nexport LANG=\"de_AT.UTF-8\"\n";
  EXPECT_EQ(system_locale_name("zh_TW.UTF-8", "en_US.UTF-8", file), "zh_TW.UTF-8");
  EXPECT_EQ(system_locale_name("", "zh_CN.UTF-8", file), "zh_CN.UTF-8");
  // Null values fall through to the file, where the comment and the LANGUAGE line are passed over
  // and "export" and the quotes are stripped.
  EXPECT_EQ(system_locale_name(nullptr, nullptr, file), "de_AT.UTF-8");
  EXPECT_EQ(system_locale_name(nullptr, "", ""), "");
}

TEST(LocaleMapTest, NamesMapToTheSystemsIdentifiersAndCodePages) {
  struct Case {
    const char* name;
    std::uint32_t lcid;
    int code_page;
  };
  // An identifier is sublanguage times 1024 plus language: de_AT is 3 * 1024 + 7 = 3079. Unknown
  // names expect 1033.
  const Case cases[] = {
      {"zh_CN.UTF-8", 2052, 936},  {"zh_TW.UTF-8", 1028, 950},  {"zh_HK.UTF-8", 3076, 950}, {"zh_SG.GB2312", 4100, 936},
      {"en_US.UTF-8", 1033, 1252}, {"en_GB", 2057, 1252},       {"de_AT@euro", 3079, 1252}, {"fr_CA.UTF-8", 3084, 1252},
      {"ru_RU.UTF-8", 1049, 1251}, {"pl_PL.UTF-8", 1045, 1250}, {"ja_JP.UTF-8", 1041, 932}, {"de_LU.UTF-8", 1031, 1252},
      {"C", 1033, 1252},           {"POSIX", 1033, 1252},       {"", 1033, 1252},           {"xx_YY.UTF-8", 1033, 1252},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lcid_of_locale(c.name), c.lcid) << c.name;
    EXPECT_EQ(ansi_code_page(lcid_of_locale(c.name)), c.code_page) << c.name;
  }
}

}  // namespace
}  // namespace platform::winlike
