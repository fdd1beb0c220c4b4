/*
 * Runs the program on a simulated tick counter and time of day, and checks the elapsed and clock
 * read-outs both as drawn in the boxes Pv and Pv1 and as kept in the model. Tests set the counter
 * or the clock, start the program, then advance time so that its display timer fires.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

using DisplayTest = ProgramTest;

// Unless exactly one text is drawn, returns a count such as "(2 texts)", which matches no expected
// time and shows up in the failure message.
std::string elapsed_shown(const platform::Window& w) {
  const auto& drawn = headless::box_image(w, "Pv").drawn;
  return drawn.size() == 1 ? drawn[0].text : "(" + std::to_string(drawn.size()) + " texts)";
}

TEST_F(DisplayTest, EveryTickClearsBothReadOutsAndDrawsElapsedTimeAndClock) {
  headless::set_time_of_day((13 * 3600 + 5 * 60 + 9) * 1000);
  start();
  // 300 ms in all, so both read-outs stay within their first second and the expected texts do not
  // change.
  for (int tick = 0; tick < 3; ++tick) headless::advance(100);
  const auto& pv = headless::box_image(main_window(), "Pv");
  const auto& pv1 = headless::box_image(main_window(), "Pv1");
  EXPECT_EQ(pv.back, ui::kNearBlack);
  EXPECT_EQ(pv1.back, ui::kNearBlack);
  EXPECT_EQ(pv1.clears, 3);
  ASSERT_EQ(pv.drawn.size(), 1u) << "nothing of the previous tick remains";
  EXPECT_EQ(pv.drawn[0].text.substr(0, 9), "00:00:00.");
  // The cell starts 8 pixels above the box and is as wide as the text.
  EXPECT_EQ(pv.drawn[0].rect.top, -8);
  EXPECT_EQ(pv.drawn[0].rect.left, 0);
  EXPECT_GT(pv.drawn[0].rect.right, 0);
  ASSERT_EQ(pv1.drawn.size(), 1u);
  EXPECT_EQ(pv1.drawn[0].text, "13:05:09");
  EXPECT_EQ(pv1.drawn[0].rect.top, 0);
  EXPECT_EQ(model().timing.ElapsedHms, "00:00:00");
}

TEST_F(DisplayTest, TheClockIsMeasuredAndDrawnWholeWhenItsLengthChanges) {
  // 50 ms before ten o'clock: the 100 ms advance moves the text from 9:59:59 AM, 10 characters, to
  // 10:00:00 AM, 11.
  headless::set_time_of_day((9 * 3600 + 59 * 60 + 59) * 1000 + 950, headless::TimeFormat::H12);
  start();
  headless::advance(100);
  const auto& drawn = headless::box_image(main_window(), "Pv1").drawn;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "10:00:00 AM");
  const auto measured = headless::calls_named("DrawTextA");
  EXPECT_NE(measured[2].find("10:00:00 AM"), std::string::npos) << "measured the text it draws";
}

TEST_F(DisplayTest, RestartShowsZeroAtTheNextTick) {
  start();
  headless::advance(65'000);
  EXPECT_EQ(model().timing.ElapsedHms, "00:01:05");
  headless::click(main_window(), "Image4");
  EXPECT_EQ(model().timing.ElapsedHms, "00:01:05") << "nothing changes before the next tick";
  headless::advance(100);
  EXPECT_EQ(model().timing.ElapsedHms, "00:00:00");
}

TEST_F(DisplayTest, ElapsedTimeStaysTrueAcrossTheCountersSignChangeAndWrap) {
  // The first start lies 296 ms before the 32-bit counter wraps to 0, the second 648 ms before it
  // passes 2^31, so the 2000 ms run crosses each point.
  const std::uint32_t starts[] = {4294967000u, 2147483000u};
  for (const std::uint32_t start_tick : starts) {
    SetUp();
    headless::set_tick_count(start_tick);
    start();
    headless::advance(2000);
    EXPECT_EQ(model().timing.ElapsedHms, "00:00:02") << start_tick;
    TearDown();
  }
}

TEST_F(DisplayTest, PastTheLongestShownTimeTheReadOutHoldsUntilRestart) {
  start();
  const auto start_tick = static_cast<std::uint32_t>(model().timing.StartTick);
  // 2^31 ms, or 596 h 31 min 23.648 s, is one more than a signed 32-bit number holds. The sum is
  // unsigned, so it may wrap.
  headless::set_tick_count(start_tick + 2147483648u);
  headless::advance(100);
  EXPECT_EQ(model().timing.ElapsedHms, "596:31:24");
  // The counter's difference alone would now read about 5 s, so the held time has to be
  // remembered, not worked out afresh.
  headless::set_tick_count(start_tick + 5000);  // the counter has come round once more
  headless::advance(100);
  EXPECT_EQ(model().timing.ElapsedHms, "596:31:24");
  headless::click(main_window(), "Image4");
  headless::advance(100);
  EXPECT_EQ(model().timing.ElapsedHms, "00:00:00");
  EXPECT_EQ(elapsed_shown(main_window()).substr(0, 9), "00:00:00.");
}

}  // namespace
}  // namespace tavrelon::testing
