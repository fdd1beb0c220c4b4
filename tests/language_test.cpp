/*
 * Checks which section, home page and skin the program takes for a locale identifier, where the
 * texts of that section end up, and when the Auto key applies the default target. The tests put
 * their settings in place before start(), then read the results off the main window, its controls
 * and the model.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/winlike/winlike_code_page.h"
#include "settings/home_pages.h"
#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

using platform::winlike::utf8_to_code_page;

class SetlngTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The Chinese sections are stored in their own code pages, while the captions expected below
    // are UTF-8. The missing-key test relies on [Gb] having no sh2 and no sh8.
    put_settings({"[Gb]", "sh5=" + utf8_to_code_page("定时关机", 936), "sh1=" + utf8_to_code_page("立即关机", 936),
                  "[Big5]", "sh5=" + utf8_to_code_page("定時關機", 950), "[En]", "sh1=Shut down now",
                  "sh2=Restart timing", "sh3=Minimise", "sh4=Close", "sh5=Tavrelon", "sh6=Target time",
                  "sh7=Switch mode", "sh8=Home page"});
  }
};

struct LocaleCase {
  std::uint32_t lcid;
  int code_page;
  const char* caption;
  std::string_view home_page;
  const char* skin;
};

class LocaleTest : public SetlngTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleTest, TheWholeIdentifierSelectsSectionHomePageAndSkin) {
  const LocaleCase c = GetParam();
  headless::set_locale(c.lcid);
  headless::set_code_page(c.code_page);
  start();
  EXPECT_EQ(main_window().caption(), c.caption);
  EXPECT_EQ(model().HomePage, c.home_page);
  EXPECT_EQ(main_window().picture().resource(), c.skin);
}

// All rows but 1033 have 4, the primary language, in their low ten bits, yet 3076 and 4100 get the
// [En] caption even with code pages 950 and 936. The low word of 0x50804 is 0x0804, or 2052, so
// comparing that word alone would fail the row.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    ::testing::Values(LocaleCase{2052, 936, "定时关机", settings::kHomePageSimplified, "skin_green"},
                      LocaleCase{1028, 950, "定時關機", settings::kHomePageTraditional, "skin_big5"},
                      LocaleCase{1033, 1252, "Tavrelon", "", "skin_green"},
                      LocaleCase{3076, 950, "Tavrelon", "", "skin_green"},
                      LocaleCase{4100, 936, "Tavrelon", "", "skin_green"},
                      LocaleCase{0x50804, 936, "Tavrelon", "", "skin_green"}));  // 2052 with a sort order

TEST_F(SetlngTest, EveryTextComesFromTheSectionAndAMissingKeyClearsItsTarget) {
  headless::set_locale(2052);
  headless::set_code_page(936);
  start();
  EXPECT_EQ(headless::tooltip(main_window(), "Image3"), "立即关机");
  // sh2 feeds Image4 and sh8 feeds Label1; with neither in [Gb], the [En] texts must not show
  // through.
  EXPECT_EQ(headless::tooltip(main_window(), "Image4"), "") << "the layout's tool tip is replaced too";
  EXPECT_EQ(headless::tooltip(main_window(), "Label1"), "");
}

TEST_F(SetlngTest, EachKeyReachesItsOwnTarget) {
  // No locale is set here, and the texts expected are those of [En]. They all differ, so swapped
  // keys would show.
  start();
  const struct {
    const char* control;
    const char* text;
  } cases[] = {{"Image3", "Shut down now"}, {"Image4", "Restart timing"}, {"Image1", "Minimise"}, {"Image2", "Close"},
               {"Text1", "Target time"},    {"Label2", "Switch mode"},    {"Label1", "Home page"}};
  for (const auto& c : cases) EXPECT_EQ(headless::tooltip(main_window(), c.control), c.text) << c.control;
}

struct AutoCase {
  const char* auto_line;  // nullptr: no Auto key
  const char* deftime_line;
  const char* target;
};

class AutoTest : public ProgramTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoTest, OnlyTheNumberOneAppliesTheDefaultTarget) {
  const AutoCase c = GetParam();
  std::vector<std::string> lines{"[Shutdown]"};
  if (c.auto_line != nullptr) lines.emplace_back(c.auto_line);
  if (c.deftime_line != nullptr) lines.emplace_back(c.deftime_line);
  put_settings(lines);
  start();
  EXPECT_EQ(f().target_box.text(), c.target);
  // An empty target, from Auto=1 without DefTime, counts as applied. A new row must not use
  // 12:00:00 as its DefTime, since that text stands for a target left alone. Applying takes one
  // more look-up, hence 10 against 9.
  const bool applied = std::string(c.target) != "12:00:00";
  EXPECT_EQ(headless::calls_named("GetPrivateProfileStringA").size(), applied ? 10u : 9u);
}

// Auto counts by its numeric value, so 01 and 1.0 pass as 1, while 7:5 reaches the box as written.
INSTANTIATE_TEST_SUITE_P(Values, AutoTest,
                         ::testing::Values(AutoCase{"Auto=1", "DefTime=00:30:00", "00:30:00"},
                                           AutoCase{"Auto=01", "DefTime=00:30:00", "00:30:00"},
                                           AutoCase{"Auto=1.0", "DefTime=7:5", "7:5"}, AutoCase{"Auto=1", nullptr, ""},
                                           AutoCase{"Auto=0", "DefTime=00:30:00", "12:00:00"},
                                           AutoCase{"Auto=2", "DefTime=00:30:00", "12:00:00"},
                                           AutoCase{"Auto=one", "DefTime=00:30:00", "12:00:00"},
                                           AutoCase{"Auto=", "DefTime=00:30:00", "12:00:00"},
                                           AutoCase{nullptr, "DefTime=00:30:00", "12:00:00"}));

}  // namespace
}  // namespace tavrelon::testing
