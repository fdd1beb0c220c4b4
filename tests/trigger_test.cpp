#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "shutdown/trigger.h"
#include "support/program_test.h"
#include "timing/elapsed_format.h"

namespace tavrelon::testing {
namespace {

class TriggerTest : public ProgramTest {
 protected:
  std::size_t requests() const { return headless::calls_named("ExitWindowsEx").size(); }
};

TEST_F(TriggerTest, ElapsedModeShutsDownAtTheFirstCheckInsideTheMatchingSecond) {
  start();
  headless::type_text(main_window(), "Text1", "00:00:05");
  headless::advance(4000);
  EXPECT_EQ(requests(), 0u) << "not before the target";
  headless::advance(800);  // the check at 4.8 s sees 00:00:05
  EXPECT_EQ(headless::calls_named("ExitWindowsEx"), std::vector<std::string>{"ExitWindowsEx(5,0)"});
  EXPECT_TRUE(headless::powered_off());
}

TEST_F(TriggerTest, OnlyTheExactTextMatches) {
  for (const char* target : {"0:00:05", "00:05", "00:00:05 ", ""}) {
    SetUp();
    start();
    headless::type_text(main_window(), "Text1", target);
    headless::advance(10'000);
    EXPECT_EQ(requests(), 0u) << "'" << target << "'";
    TearDown();
  }
}

TEST_F(TriggerTest, ClockModeComparesWithTheClockText) {
  headless::set_time_of_day((23 * 3600 + 59 * 60 + 50) * 1000, headless::TimeFormat::H12);
  start();
  headless::click(main_window(), "Label2");
  EXPECT_EQ(f().mode_pointer.top(), 540);
  headless::type_text(main_window(), "Text1", "11:59:53 PM");
  headless::advance(2000);
  EXPECT_EQ(requests(), 0u);
  headless::advance(2000);
  EXPECT_EQ(requests(), 1u);
}

TEST_F(TriggerTest, ThePointerFlipsBetweenExactly840AndAnythingElse) {
  headless::set_time_of_day(12 * 3600 * 1000);
  start();
  headless::click(main_window(), "Label2");
  headless::click(main_window(), "Label2");
  EXPECT_EQ(f().mode_pointer.top(), 840);
  f().mode_pointer.set_top(840.5f);
  headless::type_text(main_window(), "Text1", "00:00:01");
  headless::advance(2000);
  EXPECT_EQ(requests(), 0u) << "a Top of 840.5 is clock mode";
  headless::click(main_window(), "Label2");
  EXPECT_EQ(f().mode_pointer.top(), 840);
}

TEST_F(TriggerTest, ShutDownNowRunsTheWholeSequenceEveryTime) {
  headless::set_token_openable(false);  // the request is refused, so the program lives on
  start();
  headless::type_text(main_window(), "Text1", "");
  headless::clear_calls();
  headless::click(main_window(), "Image3");
  headless::click(main_window(), "Image3");
  EXPECT_EQ(requests(), 2u) << "sent even when the token cannot be opened";
  EXPECT_EQ(headless::calls_named("GetCurrentProcess").size(), 2u);
  EXPECT_FALSE(headless::powered_off());

  headless::clear_calls();
  headless::type_text(main_window(), "Text1", "00:00:00");
  headless::advance(5000);
  EXPECT_TRUE(headless::calls_named("DrawTextA").empty()) << "the read-outs are frozen";
  EXPECT_EQ(requests(), 0u) << "no check runs after the sequence";
}

TEST_F(TriggerTest, EnablesThePrivilegeAndClosesTheTokenBeforeTheRequest) {
  start();
  headless::clear_calls();
  app::ShutdownSequence(f());
  std::vector<std::string> steps;
  for (const std::string& call : headless::calls()) {
    if (call.rfind("DrawTextA", 0) != 0) steps.push_back(call);
  }
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0], "GetCurrentProcess()");
  EXPECT_EQ(steps[1], "OpenProcessToken(-1,40)");
  EXPECT_EQ(steps[2], "LookupPrivilegeValueA(,SeShutdownPrivilege)");
  const std::string token = steps[3].substr(steps[3].find('(') + 1, steps[3].find(',') - steps[3].find('(') - 1);
  EXPECT_EQ(steps[3], "AdjustTokenPrivileges(" + token + ",0,1,19,0,2,28)");
  EXPECT_EQ(steps[4], "CloseHandle(" + token + ")");
  EXPECT_EQ(steps[5], "ExitWindowsEx(5,0)");
  EXPECT_TRUE(headless::powered_off());
}

}  // namespace
}  // namespace tavrelon::testing

namespace tavrelon::testing {
namespace {

// A check that comes late (the process stopped, the machine busy or asleep, the clock set
// forward) still sees the target second it stepped over; nothing before the run is caught up.
class CatchUpTest : public TriggerTest {
 protected:
  void clock_mode_at(int h, int m, int s) {
    headless::set_time_of_day((h * 3600 + m * 60 + s) * 1000);
    start();
    headless::click(main_window(), "Label2");
  }
};

TEST_F(CatchUpTest, AStallAcrossTheElapsedTargetMatchesAtTheNextCheck) {
  start();
  headless::type_text(main_window(), "Text1", "00:00:06");
  headless::advance(4000);
  headless::stall(6000);  // stopped from 4 s to 10 s
  headless::advance(100);
  EXPECT_EQ(requests(), 0u) << "the first check after the stall sees the display of before";
  headless::advance(800);
  EXPECT_EQ(requests(), 1u);
}

TEST_F(CatchUpTest, AStallOrAForwardJumpAcrossTheClockTargetMatches) {
  clock_mode_at(10, 0, 0);
  headless::type_text(main_window(), "Text1", "10:00:05");
  headless::advance(2000);
  headless::stall(6000);
  headless::advance(1000);
  EXPECT_EQ(requests(), 1u) << "stalled across the target";

  SetUp();
  clock_mode_at(10, 0, 0);
  headless::type_text(main_window(), "Text1", "10:00:30");
  headless::advance(2000);
  headless::set_time_of_day((10 * 3600 + 60) * 1000);  // the clock set forward a minute
  headless::advance(1000);
  EXPECT_EQ(requests(), 1u) << "the clock set forward across the target";
}

TEST_F(CatchUpTest, NothingIsCaughtUpBeforeTheRunOrAcrossABackwardJump) {
  clock_mode_at(10, 0, 30);
  headless::type_text(main_window(), "Text1", "10:00:20");  // already passed
  headless::advance(2000);
  headless::set_time_of_day((10 * 3600 + 10) * 1000);  // the clock set back, before the target
  headless::advance(5000);
  EXPECT_EQ(requests(), 0u) << "a backward jump catches nothing up";
  headless::advance(6000);
  EXPECT_EQ(requests(), 1u) << "the clock reaches the target anew";

  SetUp();
  clock_mode_at(10, 0, 0);
  headless::type_text(main_window(), "Text1", "09:00:00");
  headless::set_time_of_day((11 * 3600) * 1000);  // forward by an hour that holds 09:00:00 of no day
  headless::advance(2000);
  EXPECT_EQ(requests(), 0u);
}

TEST_F(CatchUpTest, ARestartStartsANewRunWithNothingOfTheOldOne) {
  start();
  headless::advance(10'000);
  headless::type_text(main_window(), "Text1", "00:00:07");  // passed in this run
  headless::advance(2000);
  EXPECT_EQ(requests(), 0u);
  headless::click(main_window(), "Image4");
  headless::advance(6000);
  EXPECT_EQ(requests(), 0u) << "the old run's seconds are not caught up";
  headless::advance(1500);
  EXPECT_EQ(requests(), 1u);
}

TEST(HmsOf, WritesWhatTheFormatterWrites) {
  for (const std::int32_t s : {0, 9, 59, 60, 3599, 3600, 359999, 360000, 2147484}) {
    EXPECT_EQ(timing::HmsOf(s),
              timing::FormatElapsed(static_cast<std::int32_t>(std::min<std::int64_t>(s * 1000LL, 2147483647)), 0).hms)
        << s;
  }
}

}  // namespace
}  // namespace tavrelon::testing

namespace tavrelon::testing {
namespace {

using FailureReportTest = ProgramTest;

TEST_F(FailureReportTest, ARefusedRequestShowsOneMessageWithTheReasonAndASuccessNone) {
  headless::set_token_openable(false);  // the privilege stays off, so the request is refused
  put_settings({"[En]", "sh5=Tavrelon"});
  start();
  headless::click(main_window(), "Image3");
  EXPECT_EQ(headless::messages(), std::vector<std::string>{"The computer was not shut down: A required privilege is "
                                                           "not held by the client."});
  EXPECT_EQ(headless::calls_named("MessageBox").front(),
            "MessageBox(" + std::to_string(main_window().hwnd()) + ",Tavrelon," + headless::messages().front() + ")");
  headless::click(main_window(), "Image3");
  EXPECT_EQ(headless::messages().size(), 2u) << "each try that fails says so";

  SetUp();
  start();
  headless::click(main_window(), "Image3");
  EXPECT_TRUE(headless::powered_off());
  EXPECT_TRUE(headless::messages().empty());
}

}  // namespace
}  // namespace tavrelon::testing
