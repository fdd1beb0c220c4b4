#pragma once

// The display ticks of every program on the machine fall on one grid: the tick counter's
// multiples of 100 ms. The counter counts the same boot-time clock for every program, so the
// frames of several programs go to the same refreshes of the screen, and the X server wakes
// about as often for several as for one. The counter wraps 96 ms after its last multiple of
// 100, so the grid's tick before the wrap is that much shorter.

#include <cstdint>

namespace tavrelon::timing {

inline constexpr std::int32_t kDisplayTickMs = 100;
// A display timer that fires no later than this after a tick of the grid is taken to be on
// the grid: its own repeat keeps it there, and setting it again would cost a request of the
// system at every tick where the system's timer drifts a little.
inline constexpr std::int32_t kOnGridMs = 8;

// The n-th tick of the grid after `tick` (n from 1).
std::uint32_t GridTickAfter(std::uint32_t tick, int n = 1);
// The latest tick of the grid not after `tick`.
std::uint32_t GridTickNotAfter(std::uint32_t tick);
// How many ticks of the grid lie after `from` and not after `through`: none where `through`
// is not after `from`.
int GridTicksBetween(std::uint32_t from, std::uint32_t through);
// The interval for a display timer that fires at `now`, so that it fires next at the grid's
// next tick: the grid's own step where the timer is on the grid already, and the rest of the
// way to the next tick where it is not (at the start, after a stall, or fired early).
std::int32_t DisplayTimerInterval(std::uint32_t now);

}  // namespace tavrelon::timing
