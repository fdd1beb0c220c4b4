#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_test.h"
#include "ui/readout_drawing.h"

namespace tavrelon::testing {
namespace {

// A run: the frames the screen takes ahead (0 in the run drawn every tick), and those of the
// run drawn ahead that it is compared with.
struct RunOf {
  int frames_ahead;
  int compared_ahead;
};

// Something the user or the machine does at a moment of a run.
struct Step {
  std::int64_t at_ms;
  void (*act)(platform::Window& w, const RunOf& run);
};

void restart(platform::Window& w, const RunOf&) { headless::click(w, "Image4"); }
void swap_skin(platform::Window& w, const RunOf&) { headless::double_click(w); }
// Long enough to run the frames ahead out, where both runs start their grid again.
void stall(platform::Window&, const RunOf& run) { headless::stall(std::max(2500, run.compared_ahead * 100 + 500)); }
void type_one_second(platform::Window& w, const RunOf&) { headless::type_text(w, "Text1", "00:00:01"); }
void shut_down_now(platform::Window& w, const RunOf&) { headless::click(w, "Image3"); }
void lose_frames_ahead(platform::Window&, const RunOf&) { headless::set_frames_ahead(0); }
void regain_frames_ahead(platform::Window&, const RunOf& run) { headless::set_frames_ahead(run.frames_ahead); }
void set_the_clock(platform::Window&, const RunOf&) {
  headless::set_time_of_day((13 * 3600 + 14 * 60 + 15) * 1000 + 610);
}

struct Scenario {
  const char* name;
  const char* target;
  bool may_shut_down;
  std::vector<Step> steps;
};

// Times from the load, each step before the millisecond that follows it; the display ticks
// fall on whole hundreds, the checks on multiples of 800.
const Scenario kScenarios[] = {
    {"restarts, a skin swap and a stall",
     "12:00:00",
     true,
     {{1234, restart}, {2300, restart}, {2750, swap_skin}, {3456, stall}, {6001, restart}}},
    // The restart at 900 makes 00:00:02 first appear at 2400, a tick shared with a check,
    // which runs first and so sees it only at 3200.
    {"the target reached", "00:00:02", true, {{900, restart}}},
    // Seen at 7200; the display tick wakes last at 6400, so the check must take 7100's itself.
    {"a refused request after a match", "00:00:07", false, {{1700, swap_skin}}},
    // The restart after it draws nothing: the read-outs stay frozen.
    {"a refused request from the button", "12:00:00", false, {{1500, shut_down_now}, {1650, restart}}},
    // At 1900 the display tick goes back to drawing every tick; 2000's frame was queued.
    {"a refused request once the screen took no more frames ahead",
     "12:00:00",
     false,
     {{1234, lose_frames_ahead}, {1900, shut_down_now}}},
    // The check at 2400 comes before any tick of the new run: it catches nothing up, and
    // sees 00:00:01 at 3200.
    {"the target reached after a restart just before a check",
     "12:00:00",
     true,
     {{2000, type_one_second}, {2345, restart}}},
    // The stall from 2050 runs the frames ahead out and passes 2500, when 00:00:03 first
    // shows: the check at 4550, as late as the display tick, sees the tick's frame.
    {"a stall across the target", "00:00:03", true, {{2050, stall}}},
    {"the screen stops and starts taking frames ahead",
     "12:00:00",
     true,
     {{2345, lose_frames_ahead}, {3456, regain_frames_ahead}, {5050, restart}}},
    // The clock read-outs drawn ahead show the new clock from the next tick on.
    {"the clock set", "12:00:00", true, {{2345, set_the_clock}, {4567, restart}}},
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

struct Recording {
  std::vector<std::string> screen;  // one line per millisecond
  int drawing_moments = 0;          // milliseconds in which the read-outs were drawn
};

class FramesAheadTest : public ProgramTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  std::string shown(std::string_view box) {
    const headless::BoxImage& image = headless::box_image(main_window(), box);
    std::string text = image.back ? "" : "(default)";
    for (const headless::Drawn& d : image.drawn) text += "[" + d.text + "]";
    return text;
  }

  Recording run(const Scenario& s, const RunOf& r) {
    const int frames_ahead = r.frames_ahead;
    SetUp();
    headless::set_time_of_day((23 * 3600 + 59 * 60 + 57) * 1000 + 430);  // midnight comes too
    headless::set_frames_ahead(frames_ahead);
    headless::set_token_openable(s.may_shut_down);
    start();
    headless::type_text(main_window(), "Text1", s.target);
    Recording out;
    std::size_t steps_done = 0;
    std::size_t calls_seen = headless::calls().size();
    int requests = 0;
    for (std::int64_t t = 0; t < 10'000 && !headless::powered_off(); ++t) {
      while (steps_done < s.steps.size() && s.steps[steps_done].at_ms == t) {
        s.steps[steps_done++].act(main_window(), r);
      }
      headless::advance(1);
      bool drew = false;
      for (const auto& calls = headless::calls(); calls_seen < calls.size(); ++calls_seen) {
        drew = drew || calls[calls_seen].starts_with("DrawTextA(");
        requests += calls[calls_seen].starts_with("ExitWindowsEx(") ? 1 : 0;
      }
      out.drawing_moments += drew ? 1 : 0;
      out.screen.push_back(std::to_string(t + 1) + " " + shown("Pv") + " " + shown("Pv1") + " requests=" +
                           std::to_string(requests) + " messages=" + std::to_string(headless::messages().size()));
    }
    // What a check at this moment would compare: drawing ahead, the frames' elapsed times are
    // taken as the checks come, so the last one taken may be seconds old.
    ui::TakeShownElapsed(model().timing, platform::GetTickCount());
    out.screen.push_back("elapsed seen " + model().timing.ElapsedHms +
                         (headless::powered_off() ? ", powered off" : "") +
                         ", messages=" + std::to_string(headless::messages().size()));
    TearDown();
    return out;
  }
};

TEST_P(FramesAheadTest, TheScreenIsTheSameAsWhenDrawnEveryTick) {
  const Scenario& s = GetParam();
  // A second's frames ahead, and five seconds'.
  for (const int frames_ahead : {10, 50}) {
    SCOPED_TRACE(frames_ahead);
    const Recording every_tick = run(s, {0, frames_ahead});
    const Recording ahead = run(s, {frames_ahead, frames_ahead});
    ASSERT_FALSE(every_tick.screen.empty());
    for (std::size_t i = 0; i < every_tick.screen.size() && i < ahead.screen.size(); ++i) {
      ASSERT_EQ(ahead.screen[i], every_tick.screen[i]) << "the first difference";
    }
    EXPECT_EQ(ahead.screen.size(), every_tick.screen.size());
    // About once a second at most rather than ten times.
    EXPECT_LT(ahead.drawing_moments * 4, every_tick.drawing_moments)
        << ahead.drawing_moments << " against " << every_tick.drawing_moments;
    if (!s.may_shut_down) {
      EXPECT_NE(every_tick.screen.back().find("messages=1"), std::string::npos) << "shown once";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FramesAheadTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace tavrelon::testing
