#pragma once

#include <cstdint>
#include <string>

#include "timing/elapsed_schedule.h"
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
  // Frames drawn ahead, and the elapsed times that they show, still to be taken into
  // ElapsedHms and ElapsedSeconds as their ticks come.
  FramesAhead Ahead;
  ElapsedSchedule Scheduled{kScheduleRoom};
  std::uint32_t ElapsedFrame = 0;  // the tick of the frame whose elapsed time ElapsedHms holds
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

}  // namespace tavrelon::timing
