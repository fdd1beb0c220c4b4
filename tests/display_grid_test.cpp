#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

using DisplayGridTest = ProgramTest;

std::string elapsed_shown(const platform::Window& w) {
  const auto& drawn = headless::box_image(w, "Pv").drawn;
  return drawn.empty() ? "" : drawn.back().text;
}

// Started at any phase of the counter, drawn every tick or ahead: every change of the elapsed
// read-out falls on a multiple of 100 of the counter, but for the first tick (a tick after the
// start) and the moment that a stall ends (the timer's late firing draws at once). The
// read-out moves within 100 ms of the start, of a restart and of the stall's end.
TEST_F(DisplayGridTest, TheReadOutChangesOnTheCountersMultiplesOf100) {
  // Off the grid; the last runs across the counter's wrap, whose tick is 96 ms.
  for (const std::uint32_t start_tick : {1234u, 4294965830u}) {
    for (const int frames_ahead : {0, 10, 50}) {
      SetUp();
      headless::set_tick_count(start_tick);
      headless::set_frames_ahead(frames_ahead);
      start();
      const std::string where = std::to_string(start_tick) + ", " + std::to_string(frames_ahead) + " ahead";
      std::vector<std::int64_t> off_grid;  // ms after the start
      std::vector<std::int64_t> allowed = {100};
      std::int64_t moved_at = -1;
      std::int64_t restarted_at = -1;
      std::string before;
      for (std::int64_t t = 1; t <= 9000; ++t) {
        if (t == 2345) {
          headless::click(main_window(), "Image4");
          restarted_at = t;
        }
        if (t == 5050) {
          headless::stall(6137 - 5050);
          t = 6137;
          allowed.push_back(t);
          before = elapsed_shown(main_window());
          moved_at = -1;
        }
        headless::advance(1);
        const std::string shown = elapsed_shown(main_window());
        if (shown == before) continue;
        before = shown;
        if (moved_at < 0) moved_at = t;
        if (restarted_at > 0) {
          EXPECT_EQ(shown.substr(0, 9), "00:00:00.") << where << ": the first change after the restart";
          EXPECT_LE(t - restarted_at, 100) << where;
          restarted_at = -1;
        }
        const std::uint32_t tick = platform::GetTickCount();
        if (tick % 100 != 0 && std::find(allowed.begin(), allowed.end(), t) == allowed.end()) off_grid.push_back(t);
      }
      EXPECT_EQ(off_grid, std::vector<std::int64_t>{}) << where;
      EXPECT_LE(moved_at, 6137 + 100) << where << ": moving again after the stall";
      TearDown();
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing
