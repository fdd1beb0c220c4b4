/*
 * Runs the program through long stretches of simulated time to check the elapsed read-out and when
 * a shutdown is requested. The fixture has the request refused, so a test can go on past it and
 * count the ExitWindowsEx calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

class LongRunTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    headless::set_token_openable(false);  // a refused request leaves the program running
  }
  bool requested() const { return !headless::calls_named("ExitWindowsEx").empty(); }
};

TEST_F(LongRunTest, TheElapsedSecondsNeverJumpAcrossTheCountersSignChangeAndWrap) {
  // Both runs start 30 s short of a limit, the largest signed and the largest unsigned 32-bit
  // value, and last 60 s, so the tick passes it between seconds 30 and 31.
  for (const std::uint32_t start_tick : {2147483647u - 30'000u, 4294967295u - 30'000u}) {
    // gtest has already called SetUp once and calls TearDown again afterwards, so both must bear
    // repeated calls.
    SetUp();
    headless::set_tick_count(start_tick);
    start();
    headless::set_recording(false);
    for (int second = 1; second <= 60; ++second) {
      headless::advance(1000);
      char expected[16];
      std::snprintf(expected, sizeof expected, "00:%02d:%02d", second / 60, second % 60);
      ASSERT_EQ(model().timing.ElapsedHms, expected) << start_tick;
    }
    TearDown();
  }
}

TEST_F(LongRunTest, FromAHundredHoursOnTheReadOutGrowsByADigit) {
  start();
  // The cast keeps the sum unsigned, where it may wrap. 100 hours less 1000 ms, plus the 100 ms
  // advanced next, reads 99:59:59.
  headless::set_tick_count(static_cast<std::uint32_t>(model().timing.StartTick) + 100u * 3600'000u - 1000u);
  headless::advance(100);
  EXPECT_EQ(model().timing.ElapsedHms, "99:59:59");
  const int short_width = headless::box_image(main_window(), "Pv").drawn.at(0).rect.right;
  headless::advance(1000);
  EXPECT_EQ(model().timing.ElapsedHms, "100:00:00");
  EXPECT_GT(headless::box_image(main_window(), "Pv").drawn.at(0).rect.right, short_width);
}

TEST_F(LongRunTest, ADayInClockModeMatchesOnceAtTheTargetSecond) {
  headless::set_time_of_day(0);
  start();
  headless::click(main_window(), "Label2");
  headless::type_text(main_window(), "Text1", "12:00:00");
  headless::set_recording(false);
  // This stops at 11:59:59, so the 2 s advanced below pass over the target second.
  headless::advance(12 * 3600'000 - 1000);
  EXPECT_FALSE(requested());
  headless::set_recording(true);
  headless::advance(2000);
  EXPECT_EQ(headless::calls_named("ExitWindowsEx").size(), 1u);
  headless::advance(12 * 3600'000);
  EXPECT_EQ(headless::calls_named("ExitWindowsEx").size(), 1u) << "the timers stay off after a refusal";
}

TEST_F(LongRunTest, APassedTargetMatchesAgainOnlyAfterARestart) {
  start();
  headless::advance(10'000);
  headless::type_text(main_window(), "Text1", "00:00:05");
  headless::set_recording(false);
  headless::advance(3600'000);
  headless::set_recording(true);
  EXPECT_FALSE(requested());
  // The 5 s target was typed with 10 s already elapsed. The restart counts from zero again, so 6 s
  // are enough to reach it.
  headless::click(main_window(), "Image4");
  headless::advance(6000);
  EXPECT_TRUE(requested());
}

}  // namespace
}  // namespace tavrelon::testing
