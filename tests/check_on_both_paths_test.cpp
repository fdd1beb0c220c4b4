#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "platform/backend.h"
#include "shutdown/trigger.h"
#include "support/program_test.h"
#include "timing/elapsed_format.h"
#include "timing/frames_ahead.h"

namespace tavrelon::testing {
namespace {

// What the user or the machine does at a moment of a run. Targets are chosen from the run's
// own start and the wall clock, which both paths share, so that both type the same text.
struct Act {
  enum Kind { Restart, Stall, TypeElapsedTarget, TypeClockTarget, ToggleMode, SetClock } kind;
  std::int64_t at_ms;
  std::int64_t amount;   // the stall's milliseconds, the seconds ahead that a target lies, or
                         // the seconds that the clock is set forward (back, below 0)
  bool as_done = false;  // a stall as long as it was done, not made longer
};

// Stalls from any phase, at least this long: shorter than a tick, across a tick or two,
// running the frames ahead out, across a target. Both paths show the 100 ms tick on the same
// grid, but a late firing of the timer drawing every tick draws at its own moment, which the
// frames drawn ahead know nothing of unless they wake late too: so a stall ends on a tick of
// the grid, and one that a check falls due in runs the frames ahead out (kFramesRunOut), where
// both paths draw at once, and before the check.
constexpr std::int64_t kStalls[] = {40, 130, 790, 1250, 2600};
constexpr std::int64_t kFramesRunOut = 1100;
// Batches of up to 4 ticks, and of as many as the program draws ahead at most.
constexpr int kShortBatch = 4;
constexpr int kLongBatch = 50;
constexpr std::int64_t kRunMs = 14'000;
// Started on the display's grid, where the checks' moments are ticks of it, and off it, where
// none is.
constexpr std::uint32_t kStartTicks[] = {0, 1'000'037};

// with_clock_set: the clock is set forward or back now and then, too.
std::vector<Act> script(unsigned seed, bool with_clock_set = false) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Act> acts;
  for (std::int64_t at = 150 + pick(900); at < kRunMs - 1000; at += 200 + pick(1300)) {
    const int kind = pick(with_clock_set ? 12 : 10);
    if (kind >= 10)
      acts.push_back({Act::SetClock, at, pick(2) == 0 ? -1 - pick(3) : 1 + pick(6)});
    else if (kind < 3)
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

// How the program runs: drawing every tick or ahead (frames_ahead ticks), and whether the
// check is planned where frames are drawn ahead or wakes every 800 ms.
struct Path {
  int frames_ahead = 0;
  bool plan_checks = true;
  // A stall is put off until just before the display's next wake-up, where the program
  // knows, as it wakes late, that the stop held every moment since.
  bool stalls_before_a_wake_up = false;
};

struct Seen {
  std::vector<std::string> checks;    // "at <ms> <mode>[ after a stall]: <elapsed text compared>"
  std::vector<std::string> requests;  // "at <ms> <mode>: <elapsed text compared>"
  std::vector<std::string> faults;    // where what the check compared was not on the screen
  std::string frozen;                 // the read-out at the end, after a request
  std::vector<Act> acts;              // as done, stalls where they were put off to
  int check_wake_ups = 0;             // of the check timer
  // Where the check is planned: wake-ups of the check timer that neither requested nor came
  // late after a stop.
  std::vector<std::string> idle_check_wake_ups;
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
  void ComparesAndRequestsAsWhenDrawnEveryTick();
  void PlannedCheckRequestsAsTheTimerDoes();

  void act(const Act& a) {
    switch (a.kind) {
      case Act::Restart:
        headless::click(main_window(), "Image4");
        break;
      case Act::Stall:
        stalled_for_ = a.as_done ? a.amount : stall_length(a.amount);
        headless::stall(stalled_for_);
        stalled_ = true;
        stall_ended_ = std::int64_t{platform::GetTickCount()};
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
      case Act::SetClock:
        headless::set_time_of_day(platform::wall_clock_milliseconds() + a.amount * 1000);
        break;
    }
  }
  std::int64_t next_check_ = 0;  // when the 800 ms timer falls due next
  // The counter at the start: the checks' 800 ms count from it, the display ticks fall on its
  // multiples of 100.
  std::uint32_t start_tick_ = 0;

  std::int64_t stall_length(std::int64_t at_least) const {
    const std::int64_t now = platform::GetTickCount();
    const auto on_grid = [now](std::int64_t ms) { return ms + 99 - (now + ms + 99) % 100; };
    const std::int64_t ms = on_grid(at_least);
    return ms < frames_run_out_ && now + ms >= next_check_ ? on_grid(frames_run_out_) : ms;
  }
  std::int64_t stalled_for_ = 0;
  bool stalled_ = false;  // no check has run since the last stall
  std::int64_t stall_ended_ = -1;
  // A stall that a check falls due in lasts at least this long, so that it runs out the frames
  // drawn ahead on every path compared.
  std::int64_t frames_run_out_ = kFramesRunOut;

  std::string mode_now() { return f().mode_pointer.top() != shutdown::kElapsedModeTop ? " clock" : " elapsed"; }

  // Whatever `handle` does, a request that it makes is recorded at its moment, with the mode
  // and the elapsed text that the check compared.
  void recording_requests(Seen& out, const std::function<void()>& handle) {
    const std::size_t requests = headless::calls_named("ExitWindowsEx").size();
    const std::int64_t at = platform::GetTickCount();
    const std::string mode = mode_now();
    handle();
    if (headless::calls_named("ExitWindowsEx").size() == requests) return;
    out.requests.push_back("at " + std::to_string(at) + mode + (at == stall_ended_ ? " after a stall: " : ": ") +
                           model().timing.ElapsedHms);
  }

  Seen run(const std::vector<Act>& acts, const Path& path) {
    SetUp();
    headless::set_tick_count(start_tick_);
    headless::set_time_of_day((23 * 3600 + 59 * 60 + 50) * 1000 + 270);  // midnight comes too
    headless::set_frames_ahead(path.frames_ahead);
    headless::set_token_openable(false);  // the program goes on after a request, frozen
    start();
    model().plan_checks = path.plan_checks;
    next_check_ = std::int64_t{start_tick_} + 800;
    stalled_ = false;
    stall_ended_ = -1;
    headless::type_text(main_window(), "Text1", "12:00:00");
    Seen out;
    // The check as wired, and what it compared, at its own moment: a display tick of the same
    // moment may come after it.
    std::string before;
    main_window().on(f().check_timer, platform::Event::Tick, [&] {
      ++out.check_wake_ups;
      const std::uint32_t now = platform::GetTickCount();
      const std::optional<std::uint32_t> planned = model().plan.on ? model().plan.woken_for : std::nullopt;
      const std::size_t requests = out.requests.size();
      const std::string mode = mode_now();
      recording_requests(out, [&] { app::ShutdownCheck(f(), model()); });
      next_check_ = std::int64_t{platform::GetTickCount()} + 800;
      if (planned && out.requests.size() == requests && platform::ticks_after(now, *planned) < 100) {
        out.idle_check_wake_ups.push_back("at " + std::to_string(now) + " for " + std::to_string(*planned));
      }
      if (path.plan_checks && path.frames_ahead > 0) return;  // no check of its own moment to see
      const std::string compared = model().timing.ElapsedHms;
      const std::string line = "at " + std::to_string(now) + mode + (stalled_ ? " after a stall: " : ": ") + compared;
      stalled_ = false;
      out.checks.push_back(line);
      // What the screen shows as the check runs: the frame before this moment's, or the one that
      // a late check has just drawn.
      const std::string now_shown = shown_hms(main_window());
      if (compared != before && compared != now_shown) {
        out.faults.push_back(line + ", the screen " + before + " then " + now_shown);
      }
    });
    main_window().on(f().display_timer, platform::Event::Tick,
                     [&] { recording_requests(out, [&] { app::DisplayTick(f(), model()); }); });
    std::vector<Act> put_off;  // stalls waiting for the display's next wake-up
    std::size_t next = 0;
    for (std::int64_t t = 0; t < kRunMs; ++t) {
      while (next < acts.size() && acts[next].at_ms == t) {
        const Act& a = acts[next++];
        if (a.kind == Act::Stall && path.stalls_before_a_wake_up) {
          put_off.push_back(a);
          continue;
        }
        recording_requests(out, [&] { act(a); });
        out.acts.push_back(a);
        if (a.kind == Act::Stall) out.acts.back() = {Act::Stall, t, stalled_for_, true};
      }
      if (!put_off.empty() && model().timing.Ahead.drawing &&
          platform::ticks_after(model().timing.Ahead.wake_tick, platform::GetTickCount()) == 1) {
        for (Act& a : put_off) {
          act(a);
          out.acts.push_back({Act::Stall, t, stalled_for_, true});
        }
        put_off.clear();
      }
      before = shown_hms(main_window());
      headless::advance(1);
    }
    out.frozen = shown_hms(main_window());
    TearDown();
    std::stable_sort(out.acts.begin(), out.acts.end(), [](const Act& a, const Act& b) { return a.at_ms < b.at_ms; });
    return out;
  }
};

TEST_F(CheckOnBothPathsTest, TheCheckComparesAndRequestsAsWhenDrawnEveryTick) {
  for (const std::uint32_t start : kStartTicks) {
    start_tick_ = start;
    SCOPED_TRACE(start);
    ComparesAndRequestsAsWhenDrawnEveryTick();
  }
}

void CheckOnBothPathsTest::ComparesAndRequestsAsWhenDrawnEveryTick() {
  int requests = 0;
  int in_clock_mode = 0;
  int after_a_stall = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::vector<Act> acts = script(seed);
    const Seen every_tick = run(acts, {0, false});
    EXPECT_EQ(every_tick.acts.size(), acts.size());
    const Seen ahead = run(acts, {10, false});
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
  // The scripts reach targets often enough for the comparison to mean something: in both
  // modes, and across a stall.
  EXPECT_GE(requests, 10);
  EXPECT_GE(in_clock_mode, 1);
  EXPECT_GE(requests - in_clock_mode, 1);
  EXPECT_GE(after_a_stall, 1);
}

}  // namespace
}  // namespace tavrelon::testing

namespace tavrelon::testing {
namespace {

// Drawn every tick, drawn ahead with the 800 ms timer, and drawn ahead with the check planned:
// the same requests at the same moments, comparing the same text, over restarts, stalls, typed
// targets, the mode toggled and the clock set; and the planned check wakes only to request.
TEST_F(CheckOnBothPathsTest, ThePlannedCheckRequestsAsTheTimerDoes) {
  for (const std::uint32_t start : kStartTicks) {
    start_tick_ = start;
    SCOPED_TRACE(start);
    PlannedCheckRequestsAsTheTimerDoes();
  }
}

void CheckOnBothPathsTest::PlannedCheckRequestsAsTheTimerDoes() {
  for (const int batch : {kShortBatch, kLongBatch}) {
    const int ahead = std::min(batch, timing::kMostFramesAhead);
    frames_run_out_ = (ahead + 1) * 100;
    int requests = 0;
    int in_clock_mode = 0;
    int after_a_stall = 0;
    int planned_wake_ups = 0;
    int timer_wake_ups = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
      // The stalls go where the path with the 800 ms timer, drawing ahead, puts them off to.
      const Seen timer_ahead = run(script(seed, true), {batch, false, true});
      const Seen every_tick = run(timer_ahead.acts, {0, false});
      const Seen planned = run(timer_ahead.acts, {batch, true});
      const std::string where = "batch " + std::to_string(batch) + ", seed " + std::to_string(seed);
      ASSERT_EQ(timer_ahead.requests, every_tick.requests) << where;
      ASSERT_EQ(planned.requests, timer_ahead.requests) << where;
      EXPECT_EQ(planned.frozen, timer_ahead.frozen) << where;
      EXPECT_EQ(planned.idle_check_wake_ups, std::vector<std::string>{}) << where;
      planned_wake_ups += planned.check_wake_ups;
      timer_wake_ups += timer_ahead.check_wake_ups;
      if (planned.requests.empty()) continue;
      ++requests;
      in_clock_mode += planned.requests.front().find(" clock") != std::string::npos ? 1 : 0;
      after_a_stall += planned.requests.front().find("after a stall") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(requests, 10) << "batch " << batch;
    EXPECT_GE(in_clock_mode, 1) << "batch " << batch;
    EXPECT_GE(requests - in_clock_mode, 1) << "batch " << batch;
    EXPECT_GE(after_a_stall, 1) << "batch " << batch;
    // A request, or a stop held the planned moment back: never a wake-up for nothing.
    EXPECT_LE(planned_wake_ups, requests) << "batch " << batch;
    EXPECT_GE(timer_wake_ups, 40 * 5) << "batch " << batch;
  }
}

}  // namespace
}  // namespace tavrelon::testing
