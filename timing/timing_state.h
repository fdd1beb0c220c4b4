#pragma once

#include <cstdint>
#include <string>

#include "timing/frames_ahead.h"

namespace tavrelon::timing {

// What the elapsed timing keeps between ticks; the main window holds it.
struct TimingState {
  std::int32_t StartTick = 0;  // tick reading at which timing started
  bool ElapsedCapped = false;  // timing has run past the longest elapsed time shown
  // The last elapsed time as hours, minutes and seconds, e.g. "00:30:00"; empty until the
  // first display tick. The shutdown check compares the target with it.
  std::string ElapsedHms;
  // The seconds that ElapsedHms shows; 0 from the start of each run until the next tick.
  std::int32_t ElapsedSeconds = 0;
  // Frames drawn ahead: the elapsed time of the one shown is taken into ElapsedHms and
  // ElapsedSeconds as its tick comes, from the tick and the timing (ElapsedShownAt).
  FramesAhead Ahead;
  // When the display tick last drew at once (drawn says whether it has).
  std::uint32_t DrawnAt = 0;
  bool Drawn = false;
};

// Whether the display tick is a tick or more overdue at now, as after a stall of the process:
// what the read-outs show is older than the 100 ms tick would leave it.
bool DisplayOverdue(const TimingState& timing, std::uint32_t now);
// Timing starts again from the tick reading now.
void StartTiming(TimingState& timing, std::uint32_t now);
// The elapsed milliseconds to show at the tick reading now: the difference modulo 2^32,
// so that it stays true when the counter passes its sign change or wraps; past the
// longest time the read-out can show, it holds there until timing restarts.
std::int32_t ElapsedAt(TimingState& timing, std::uint32_t now);
// The same for a frame drawn ahead for `tick`, which marks nothing: the tick is still to come.
// Where ElapsedAt has yet to cap, a tick past the longest time is capped all the same.
std::int32_t ElapsedShownAt(const TimingState& timing, std::uint32_t tick);

}  // namespace tavrelon::timing
