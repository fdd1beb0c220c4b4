/*
 * Converts tick-counter readings to indexes on the 100 ms grid and back, with index arithmetic
 * modulo one counter round so that it holds across the wrap.
 */
#include "timing/display_grid.h"

#include "platform/types.h"

namespace tavrelon::timing {

namespace {

constexpr std::uint32_t kStep = kDisplayTickMs;
// The grid's ticks in one round of the counter: 0, 100, ..., 4294967200.
constexpr std::uint64_t kGridTicks = 0xFFFF'FFFFull / kStep + 1;

std::uint64_t grid_index(std::uint32_t tick) { return tick / kStep; }

}  // namespace

// From 4294967250 the index is 42949672, the last one, so the next tick is 0.
std::uint32_t GridTickAfter(std::uint32_t tick, int n) {
  return static_cast<std::uint32_t>((grid_index(tick) + static_cast<std::uint64_t>(n)) % kGridTicks * kStep);
}

std::uint32_t GridTickNotAfter(std::uint32_t tick) { return tick - tick % kStep; }

int GridTicksBetween(std::uint32_t from, std::uint32_t through) {
  if (!platform::tick_later(through, from)) return 0;
  return static_cast<int>((grid_index(through) + kGridTicks - grid_index(from)) % kGridTicks);
}

std::int32_t DisplayTimerInterval(std::uint32_t now) {
  const std::uint32_t last = GridTickNotAfter(now);
  // At 1005 the interval is the full 100; at 1030 it is 70, to land on 1100.
  const bool on_grid = platform::ticks_after(now, last) <= kOnGridMs;
  return static_cast<std::int32_t>(GridTickAfter(now) - (on_grid ? last : now));
}

}  // namespace tavrelon::timing
