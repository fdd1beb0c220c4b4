#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/handlers.h"
#include "platform/message_text.h"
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
  app::ShutdownSequence(f(), model());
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

// A check that comes late (the process stopped, the machine busy or asleep) still sees the
// target second it stepped over; nothing before the run is caught up.
class CatchUpTest : public TriggerTest {
 protected:
  void clock_mode_at(int h, int m, int s) {
    headless::set_time_of_day((h * 3600 + m * 60 + s) * 1000);
    start();
    headless::click(main_window(), "Label2");
  }
};

TEST_F(CatchUpTest, AStallAcrossTheElapsedTargetMatchesAtTheFirstCheckAfterIt) {
  start();
  headless::type_text(main_window(), "Text1", "00:00:06");
  headless::advance(4000);
  headless::stall(6000);  // stopped from 4 s to 10 s
  // Both timers are due at once; whichever comes first, the display draws first.
  headless::advance(1);
  EXPECT_EQ(requests(), 1u) << "the first check after the stall sees the display of now";
}

// In clock mode a late check catches up only the seconds that passed in real time, as the
// tick counter measures it (a suspend counts there): a wall clock set forward or back
// catches nothing up, whatever lies in the step.
TEST_F(CatchUpTest, AClockTargetIsCaughtUpOnlyOverTheRealTimeThatPassed) {
  constexpr int kHour = 3600;
  struct Case {
    const char* what;
    const char* target;  // the clock starts at 10:00:00 and runs for 2 s before the event
    std::int64_t stall_ms;
    std::int64_t step_s;  // the wall clock set forward (or back) at the end of the stall
    bool fires;           // within the 1.2 s after the event
  };
  const Case cases[] = {
      {"stalled across the target", "10:00:05", 6000, 0, true},
      {"stalled across the target, at the stall's last second", "10:00:07", 6000, 0, true},
      {"stalled, target after the stall", "10:00:30", 6000, 0, false},
      {"clock set forward 2 h across a target 30 min ahead", "10:30:00", 0, 2 * kHour, false},
      {"clock set forward a minute across the target", "10:00:30", 0, 60, false},
      {"clock set forward 25 h, target passed an hour before it was typed", "09:00:00", 0, 25 * kHour, false},
      {"clock set forward a day exactly, target passed before it was typed", "09:59:59", 0, 24 * kHour, false},
      {"stalled 6 s and set forward an hour: the hour is not caught up", "10:30:00", 6000, kHour, false},
      {"stalled 6 s and set forward an hour: the last seconds are", "11:00:06", 6000, kHour, true},
      {"clock set forward an hour that holds the target of no day", "09:00:00", 0, kHour, false},
      {"clock set back an hour", "09:30:00", 0, -kHour, false},
  };
  for (const Case& c : cases) {
    SetUp();
    clock_mode_at(10, 0, 0);
    headless::type_text(main_window(), "Text1", c.target);
    headless::advance(2000);
    headless::stall(c.stall_ms);
    if (c.step_s != 0) headless::set_time_of_day((10 * kHour + 2 + c.stall_ms / 1000 + c.step_s) * 1000);
    headless::advance(1200);
    EXPECT_EQ(requests(), c.fires ? 1u : 0u) << c.what;
    TearDown();
  }
}

// A clock set forward never fires, and the clock still fires when it reaches the target
// afterwards, in the new time.
TEST_F(CatchUpTest, AfterAStepTheClockFiresWhenItReachesTheTarget) {
  clock_mode_at(10, 0, 0);
  headless::type_text(main_window(), "Text1", "12:00:05");
  headless::advance(2000);
  headless::set_time_of_day((12 * 3600) * 1000);  // forward to 12:00:00
  headless::advance(4000);
  EXPECT_EQ(requests(), 0u);
  headless::advance(2000);
  EXPECT_EQ(requests(), 1u);
}

TEST(SecondsBetweenChecks, AllThatCanPassAllowingForTheCountersSteps) {
  // Readings d seconds apart hold at most floor(d) seconds between theirs; a counter that
  // steps in 16 ms may read short at each end.
  const std::pair<std::uint32_t, std::int64_t> cases[] = {
      {0, 0}, {800, 0}, {979, 0}, {980, 1}, {1000, 1}, {1978, 1}, {6000, 6}, {5985, 6}, {86'400'000, 86'484}};
  for (const auto& [ms, seconds] : cases) EXPECT_EQ(shutdown::SecondsBetweenChecks(ms), seconds) << ms;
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

TEST_F(FailureReportTest, ARefusalOfAnyLengthShowsWhatAWindowHolds) {
  headless::set_token_openable(false);
  const std::string reason(300'000, 'x');
  headless::set_refusal(reason);
  start();
  headless::click(main_window(), "Image3");
  ASSERT_EQ(headless::messages().size(), 1u);
  EXPECT_EQ(headless::messages().front(), platform::message_as_shown("The computer was not shut down: " + reason));
  EXPECT_LT(headless::messages().front().size(), 3000u);
}

}  // namespace
}  // namespace tavrelon::testing
