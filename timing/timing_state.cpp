/*
 * Measures elapsed milliseconds by unsigned subtraction of tick readings and holds the result at a
 * ceiling. StartTiming clears the cap, ElapsedAt may set it, and ElapsedShownAt only reads it.
 */
#include "timing/timing_state.h"

#include <limits>

#include "platform/types.h"

namespace tavrelon::timing {

namespace {

constexpr std::uint32_t kLongestElapsed = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool DisplayOverdue(const TimingState& timing, std::uint32_t now) {
  if (timing.Ahead.drawing) return Stalled(timing.Ahead, now);
  // The next draw is due one tick after the last, so an age of two ticks means one tick late.
  return timing.Drawn && platform::ticks_after(now, timing.DrawnAt) >= 2 * kDisplayTickMs;
}

void StartTiming(TimingState& timing, std::uint32_t now) {
  timing.StartTick = static_cast<std::int32_t>(now);
  timing.ElapsedCapped = false;
  timing.ElapsedSeconds = 0;
}

std::int32_t ElapsedAt(TimingState& timing, std::uint32_t now) {
  // Once set, the cap must last until StartTiming: after 2^32 ms the difference begins again from
  // 0 and would look short.
  timing.ElapsedCapped = timing.ElapsedCapped || now - static_cast<std::uint32_t>(timing.StartTick) > kLongestElapsed;
  return ElapsedShownAt(timing, now);
}

std::int32_t ElapsedShownAt(const TimingState& timing, std::uint32_t tick) {
  // Across a wrap, a start at 4294967000 and a tick of 704 give 1000.
  const std::uint32_t elapsed = tick - static_cast<std::uint32_t>(timing.StartTick);
  return static_cast<std::int32_t>(timing.ElapsedCapped || elapsed > kLongestElapsed ? kLongestElapsed : elapsed);
}

}  // namespace tavrelon::timing
