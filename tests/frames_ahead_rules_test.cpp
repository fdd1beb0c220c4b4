#include <gtest/gtest.h>

#include <cstdint>

#include "timing/frames_ahead.h"

namespace tavrelon::testing {
namespace {

using timing::FramesAhead;

constexpr std::uint32_t kWrap = 4294967200u;  // 96 ms before the counter wraps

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
      {"across the wrap", {true, kWrap, kWrap - 100}, kWrap - 100, 10, 4, 9, false, 900},
  };
  for (const auto& c : cases) {
    const timing::Batch batch = timing::NextBatch(c.ahead, c.now, c.frames_ahead);
    EXPECT_EQ(batch.ticks.first, c.first) << c.name;
    EXPECT_EQ(batch.ticks.count, c.count) << c.name;
    EXPECT_EQ(batch.fresh, c.fresh) << c.name;
    EXPECT_EQ(batch.interval_ms, c.interval) << c.name;
    const std::uint32_t last = timing::TickOf(batch.ticks, batch.ticks.count - 1);
    EXPECT_EQ(batch.after.last_tick, last) << c.name;
    EXPECT_EQ(batch.after.wake_tick, c.now + static_cast<std::uint32_t>(c.interval)) << c.name;
  }
}

TEST(PendingTicks, AreTheQueuedTicksAfterNow) {
  const struct {
    FramesAhead ahead;
    std::uint32_t now;
    std::uint32_t first;
    int count;
  } cases[] = {
      {{true, 2000, 1900}, 1234, 1300, 8}, {{true, 2000, 1900}, 1900, 2000, 1}, {{true, 2000, 1900}, 2000, 0, 0},
      {{false, 2000, 1900}, 1234, 0, 0},   {{true, 104, 4}, kWrap, 4, 2},
  };
  for (const auto& c : cases) {
    const timing::TickRun run = timing::PendingTicks(c.ahead, c.now);
    EXPECT_EQ(run.count, c.count) << c.now;
    if (c.count > 0) {
      EXPECT_EQ(run.first, c.first) << c.now;
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing
