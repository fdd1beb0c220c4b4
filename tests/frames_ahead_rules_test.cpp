/*
 * Checks the tick arithmetic behind drawing frames ahead, as tables of a state, a moment and the
 * expected result. NextBatch turns the state left by the last batch into the next run of ticks and
 * a new state, and PendingTicks, UntakenShownAt and UntakenBefore answer questions about the
 * frames queued in such a state. The grid they share is the multiples of 100 ms, with one short
 * step of 96 ms where the 32-bit counter wraps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "timing/frames_ahead.h"

namespace tavrelon::testing {
namespace {

using timing::FramesAhead;

constexpr std::uint32_t kWrap = 4294967200u;  // 96 ms before the counter wraps

// A state lists the last tick queued, then the tick to wake at. Waking on time at 1900 with 2000
// queued, the batch runs from 2100 to 2900, nine frames, and the next wake is 2800, one tick
// before the queue runs out. Waking at 1930 shortens the interval to 870 and still lands on 2800.
// At 2000 nothing is left ahead, so a fresh batch starts at once: 2000 to 3000, eleven frames.
TEST(NextBatch, DrawsAheadOnOneGridWakingWithATickToSpare) {
  const struct {
    const char* name;
    FramesAhead ahead;
    std::uint32_t now;
    int frames_ahead;
    std::uint32_t first;
    int count;
    bool fresh;
    std::int32_t interval;
  } cases[] = {
      {"first batch", {}, 1000, 10, 1000, 11, true, 900},
      {"on time", {true, 2000, 1900}, 1900, 10, 2100, 9, false, 900},
      {"a little late: the same grid", {true, 2000, 1900}, 1930, 10, 2100, 9, false, 870},
      {"a tick late: a new grid from now", {true, 2000, 1900}, 2000, 10, 2000, 11, true, 900},
      {"five seconds ahead", {true, 6000, 5900}, 5900, 50, 6100, 49, false, 4900},
      {"more frames than five seconds: five seconds", {}, 0, 80, 0, 51, true, 4900},
      {"one frame ahead: no tick to spare", {}, 0, 1, 0, 2, true, 100},
      // Started off the grid: a frame at once, then the grid's ticks.
      {"first batch off the grid", {}, 1234, 10, 1234, 11, true, 866},
      {"a little late off the grid: the same grid", {true, 2000, 1900}, 1937, 10, 2100, 9, false, 863},
      {"a stall ending off the grid: a frame at once", {true, 2000, 1900}, 2034, 10, 2034, 11, true, 866},
      // The grid's tick before the wrap is 96 ms: 4294967200, then 0.
      {"across the wrap", {true, kWrap, kWrap - 100}, kWrap - 100, 10, 0, 9, false, 896},
      {"a first batch across the wrap", {}, kWrap + 50, 10, kWrap + 50, 11, true, 846},
  };
  for (const auto& c : cases) {
    const timing::Batch batch = timing::NextBatch(c.ahead, c.now, c.frames_ahead);
    EXPECT_EQ(batch.ticks.first, c.first) << c.name;
    EXPECT_EQ(batch.ticks.count, c.count) << c.name;
    EXPECT_EQ(batch.fresh, c.fresh) << c.name;
    EXPECT_EQ(batch.interval_ms, c.interval) << c.name;
    // The run holds just a first tick and a count, so the last tick comes from TickOf; from 1234
    // with 11 frames that is 2200, not 1234 + 1000.
    const std::uint32_t last = timing::TickOf(batch.ticks, batch.ticks.count - 1);
    EXPECT_EQ(batch.after.last_tick, last) << c.name;
    // Starts at 1 because a fresh batch may begin off the grid, as at 1234.
    for (int i = 1; i < batch.ticks.count; ++i) {
      EXPECT_EQ(timing::TickOf(batch.ticks, i) % 100, 0u)
          << c.name << ": every frame but a fresh one's first on the grid";
    }
    // The unsigned sum wraps just as the tick counter does: kWrap - 100 plus 896 is 700.
    EXPECT_EQ(batch.after.wake_tick, c.now + static_cast<std::uint32_t>(c.interval)) << c.name;
  }
}

// The tick equal to now does not count as pending, while the last queued one does: at 1234 with
// 2000 queued, 1300 to 2000 makes eight. A state whose flag is false has nothing pending, whatever
// its ticks say.
TEST(PendingTicks, AreTheQueuedTicksAfterNow) {
  const struct {
    FramesAhead ahead;
    std::uint32_t now;
    std::uint32_t first;
    int count;
  } cases[] = {
      {{true, 2000, 1900}, 1234, 1300, 8}, {{true, 2000, 1900}, 1900, 2000, 1}, {{true, 2000, 1900}, 2000, 0, 0},
      {{false, 2000, 1900}, 1234, 0, 0},   {{true, 100, 0}, kWrap, 0, 2},       {{true, 200, 100}, kWrap + 10, 0, 3},
  };
  for (const auto& c : cases) {
    const timing::TickRun run = timing::PendingTicks(c.ahead, c.now);
    EXPECT_EQ(run.count, c.count) << c.now;
    // With no ticks in the run its first tick is not checked.
    if (c.count > 0) {
      EXPECT_EQ(run.first, c.first) << c.now;
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing

namespace tavrelon::testing {
namespace {

// The largest multiple of 100 that fits in 32 bits; the next grid tick is 0, 96 ms later.
constexpr std::uint32_t kLastGridTick = 4294967200u;

// Lateness up to kOnGridMs keeps the full step of 100, and beyond that the interval is what
// remains to the next grid tick. The case at 1334, which expects 66, holds only while kOnGridMs
// stays below 34.
TEST(DisplayGrid, TheTimerFiresNextOnTheGrid) {
  const struct {
    const char* name;
    std::uint32_t now;
    std::int32_t interval;
  } cases[] = {
      {"on the grid: the grid's step", 1200, 100},
      {"a little late: its own repeat keeps it there", 1200 + timing::kOnGridMs, 100},
      {"later: the rest of the way", 1200 + timing::kOnGridMs + 1, 100 - timing::kOnGridMs - 1},
      {"the first tick, a tick after the start", 1334, 66},
      {"a stall's end", 5678, 22},
      {"fired early", 1199, 1},
      {"the last tick before the wrap", kLastGridTick, 96},
      {"late before the wrap", kLastGridTick + 50, 46},
      {"late in the wrap's short tick", kLastGridTick + 95, 1},
      {"the wrap", 0, 100},
      {"the sign change", 2147483600u, 100},
      {"after the sign change", 2147483650u, 50},
  };
  for (const auto& c : cases) {
    const std::int32_t interval = timing::DisplayTimerInterval(c.now);
    EXPECT_EQ(interval, c.interval) << c.name;
    // Counted from the grid's tick where the timer is on the grid, from now where not.
    const std::uint32_t late = c.now % 100 <= timing::kOnGridMs ? c.now % 100 : 0;
    EXPECT_EQ((c.now - late + static_cast<std::uint32_t>(interval)) % 100, 0u) << c.name;
  }
}

// GridTicksBetween leaves out its start and includes its end, so 1200 to 1300 is one tick. From
// just before kLastGridTick to 100 it counts kLastGridTick, 0 and 100.
TEST(DisplayGrid, CountsItsTicksAcrossTheWrap) {
  EXPECT_EQ(timing::GridTickAfter(kLastGridTick - 1), kLastGridTick);
  EXPECT_EQ(timing::GridTickAfter(kLastGridTick), 0u);
  EXPECT_EQ(timing::GridTickAfter(kLastGridTick + 95), 0u);
  EXPECT_EQ(timing::GridTickAfter(kLastGridTick - 50, 3), 100u);
  EXPECT_EQ(timing::GridTickNotAfter(4294967295u), kLastGridTick);
  EXPECT_EQ(timing::GridTicksBetween(kLastGridTick - 1, 100), 3);
  EXPECT_EQ(timing::GridTicksBetween(1234, 1234), 0);
  EXPECT_EQ(timing::GridTicksBetween(1234, 1200), 0) << "not after";
  EXPECT_EQ(timing::GridTicksBetween(1200, 1300), 1);
}

// The frames queued: a fresh batch's first at 1234, then the grid's ticks through 2200 (and
// the same across the wrap).
TEST(UntakenShownAt, IsTheLatestFrameQueuedNotAfterTheMoment) {
  // The fourth value is the fresh batch's first tick, off the grid. It has to be kept in the state
  // because it can't be worked out from the last tick, as the grid's ticks can.
  const timing::FramesAhead fresh{true, 2200, 2100, 1234, 1233};
  const timing::FramesAhead wrapping{true, 200, 100, kLastGridTick + 50, kLastGridTick + 49};
  const struct {
    timing::FramesAhead ahead;
    std::uint32_t through;
    // Optional because 0 is a real tick after the wrap and so can't stand for "no frame".
    std::optional<std::uint32_t> shown;
    std::optional<std::uint32_t> before;  // UntakenBefore the one shown
  } cases[] = {
      {fresh, 1233, std::nullopt, std::nullopt},
      {fresh, 1234, 1234, std::nullopt},
      {fresh, 1299, 1234, std::nullopt},
      {fresh, 1300, 1300, 1234},
      {fresh, 1850, 1800, 1700},
      {fresh, 2500, 2200, 2100},
      {wrapping, kLastGridTick + 60, kLastGridTick + 50, std::nullopt},
      {wrapping, 50, 0, kLastGridTick + 50},
      {wrapping, 150, 100, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timing::UntakenShownAt(c.ahead, c.through), c.shown) << c.through;
    // UntakenBefore steps back from a frame that is shown, so it is asked only when there is one.
    // From 1300 it gives 1234, not 1200, since the batch began there.
    if (c.shown) {
      EXPECT_EQ(timing::UntakenBefore(c.ahead, *c.shown), c.before) << c.through;
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing
