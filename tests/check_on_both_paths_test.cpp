#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "platform/backend.h"
#include "shutdown/trigger.h"
#include "support/program_test.h"
#include "timing/elapsed_format.h"

namespace tavrelon::testing {
namespace {

// What the user or the machine does at a moment of a run. Targets are chosen from the run's
// own start and the wall clock, which both paths share, so that both type the same text.
struct Act {
  enum Kind { Restart, Stall, TypeElapsedTarget, TypeClockTarget, ToggleMode } kind;
  std::int64_t at_ms;
  std::int64_t amount;  // the stall's milliseconds, or the seconds ahead that a target lies
};

// Stalls from any phase, at least this long: shorter than a tick, across a tick or two,
// running the frames ahead out, across a target. Both paths show the 100 ms tick, but after a
// stall each on the grid of its own timer's first late firing: so a stall ends on a tick of
// the grid, and one that a check falls due in runs the frames ahead out (kFramesRunOut), where
// both paths start their grid again and draw before the check: a tick more than the frames
// ahead of the run compared.
constexpr std::int64_t kStalls[] = {40, 130, 790, 1250, 2600};
constexpr std::int64_t kRunMs = 14'000;

std::vector<Act> script(unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Act> acts;
  for (std::int64_t at = 150 + pick(900); at < kRunMs - 1000; at += 200 + pick(1300)) {
    const int kind = pick(10);
    if (kind < 3)
      acts.push_back({Act::Restart, at, 0});
    else if (kind < 5)
      acts.push_back({Act::Stall, at, kStalls[pick(5)]});
    else if (kind < 7)
      acts.push_back({Act::TypeElapsedTarget, at, 1 + pick(4)});
    else if (kind < 8)
      acts.push_back({Act::TypeClockTarget, at, 1 + pick(4)});
    else
      acts.push_back({Act::ToggleMode, at, 0});
  }
  return acts;
}

struct Seen {
  std::vector<std::string> checks;    // "at <ms> <mode>[ after a stall]: <elapsed text compared>"
  std::vector<std::string> requests;  // the same, for each shutdown request
  std::vector<std::string> faults;    // where what the check compared was not on the screen
  std::string frozen;                 // the read-out at the end, after a request
};

// The hours, minutes and seconds that the elapsed read-out shows.
std::string shown_hms(const platform::Window& w) {
  const headless::BoxImage& image = headless::box_image(w, "Pv");
  if (image.drawn.empty()) return "(none)";
  const std::string& text = image.drawn.back().text;
  return text.substr(0, text.rfind('.'));
}

class CheckOnBothPathsTest : public ProgramTest {
 protected:
  void act(const Act& a) {
    switch (a.kind) {
      case Act::Restart:
        headless::click(main_window(), "Image4");
        break;
      case Act::Stall:
        stall(a.amount);
        break;
      case Act::TypeElapsedTarget: {
        const std::uint32_t run_ms = platform::GetTickCount() - static_cast<std::uint32_t>(model().timing.StartTick);
        headless::type_text(main_window(), "Text1", timing::HmsOf(static_cast<std::int32_t>(run_ms / 1000 + a.amount)));
        break;
      }
      case Act::TypeClockTarget:
        headless::type_text(main_window(), "Text1",
                            platform::time_of_day_text_at(platform::wall_clock_second() + a.amount));
        break;
      case Act::ToggleMode:
        headless::click(main_window(), "Label2");
        break;
    }
  }
  std::int64_t next_check_ = 0;  // when the check timer falls due next

  void stall(std::int64_t at_least) {
    const std::int64_t now = platform::GetTickCount();
    const auto on_grid = [now](std::int64_t ms) { return ms + 99 - (now + ms + 99) % 100; };
    std::int64_t ms = on_grid(at_least);
    const std::int64_t run_out = (compared_ahead_ + 1) * 100;
    if (ms < run_out && now + ms >= next_check_) ms = on_grid(run_out);
    headless::stall(ms);
    stalled_ = true;
  }
  bool stalled_ = false;     // no check has run since the last stall
  int compared_ahead_ = 10;  // the frames ahead of the run drawn ahead that is compared

  Seen run(const std::vector<Act>& acts, int frames_ahead, int compared_ahead) {
    SetUp();
    compared_ahead_ = compared_ahead;
    headless::set_time_of_day((23 * 3600 + 59 * 60 + 50) * 1000 + 270);  // midnight comes too
    headless::set_frames_ahead(frames_ahead);
    headless::set_token_openable(false);  // the program goes on after a request, frozen
    start();
    next_check_ = 800;
    stalled_ = false;
    headless::type_text(main_window(), "Text1", "12:00:00");
    Seen out;
    // The check as wired, and what it compared, at its own moment: a display tick of the same
    // moment may come after it.
    std::string before;
    main_window().on(f().check_timer, platform::Event::Tick, [&] {
      const std::size_t requests = headless::calls_named("ExitWindowsEx").size();
      const bool clock_mode = f().mode_pointer.top() != shutdown::kElapsedModeTop;
      app::ShutdownCheck(f(), model());
      next_check_ = std::int64_t{platform::GetTickCount()} + 800;
      const std::string compared = model().timing.ElapsedHms;
      const std::string line = "at " + std::to_string(platform::GetTickCount()) + (clock_mode ? " clock" : " elapsed") +
                               (stalled_ ? " after a stall: " : ": ") + compared;
      stalled_ = false;
      out.checks.push_back(line);
      if (headless::calls_named("ExitWindowsEx").size() > requests) out.requests.push_back(line);
      // What the screen shows as the check runs: the frame before this moment's, or the one that
      // a late check has just drawn.
      const std::string now_shown = shown_hms(main_window());
      if (compared != before && compared != now_shown) {
        out.faults.push_back(line + ", the screen " + before + " then " + now_shown);
      }
    });
    std::size_t next = 0;
    for (std::int64_t t = 0; t < kRunMs; ++t) {
      while (next < acts.size() && acts[next].at_ms == t) act(acts[next++]);
      before = shown_hms(main_window());
      headless::advance(1);
    }
    out.frozen = shown_hms(main_window());
    TearDown();
    return out;
  }
};

TEST_F(CheckOnBothPathsTest, TheCheckComparesAndRequestsAsWhenDrawnEveryTick) {
  int requests = 0;
  int in_clock_mode = 0;
  int after_a_stall = 0;
  // A second's frames ahead, and five seconds'.
  for (const int frames_ahead : {10, 50}) {
    SCOPED_TRACE(frames_ahead);
    for (unsigned seed = 1; seed <= 40; ++seed) {
      const std::vector<Act> acts = script(seed);
      const Seen every_tick = run(acts, 0, frames_ahead);
      const Seen ahead = run(acts, frames_ahead, frames_ahead);
      ASSERT_EQ(ahead.checks, every_tick.checks) << "seed " << seed;
      ASSERT_EQ(ahead.requests, every_tick.requests) << "seed " << seed;
      EXPECT_EQ(ahead.faults, std::vector<std::string>{}) << "seed " << seed;
      EXPECT_EQ(every_tick.faults, std::vector<std::string>{}) << "seed " << seed;
      ASSERT_LE(every_tick.requests.size(), 1u) << "the timers stay off after a refused request";
      if (!every_tick.requests.empty()) {
        ++requests;
        const std::string& request = every_tick.requests.front();
        in_clock_mode += request.find(" clock") != std::string::npos ? 1 : 0;
        after_a_stall += request.find("after a stall") != std::string::npos ? 1 : 0;
        // What stays on the screen is the frame whose text the check compared.
        EXPECT_EQ(ahead.frozen, request.substr(request.rfind(' ') + 1)) << "seed " << seed;
        EXPECT_EQ(every_tick.frozen, ahead.frozen) << "seed " << seed;
      }
    }
  }
  // The scripts reach targets often enough for the comparison to mean something: in both
  // modes, and across a stall.
  EXPECT_GE(requests, 10);
  EXPECT_GE(in_clock_mode, 1);
  EXPECT_GE(requests - in_clock_mode, 1);
  EXPECT_GE(after_a_stall, 1);
}

}  // namespace
}  // namespace tavrelon::testing
