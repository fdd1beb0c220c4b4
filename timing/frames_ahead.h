#pragma once

// Drawing the read-outs ahead: where the screen shows frames at their own times, one
// wake-up draws the frames of the display ticks to come, on the grid that the 100 ms timer
// keeps (display_grid.h).

#include <cstdint>
#include <optional>

#include "timing/display_grid.h"

namespace tavrelon::timing {

// About five seconds ahead, however many more frames the screen would take: each wake-up
// costs the program and the X server far more than the frames it draws.
inline constexpr int kMostFramesAhead = 50;

struct FramesAhead {
  bool drawing = false;         // frames are being drawn ahead
  std::uint32_t last_tick = 0;  // the latest tick with a frame queued
  std::uint32_t wake_tick = 0;  // when the display timer is due next
  // The earliest frame queued whose elapsed time the check has yet to take: the frames
  // queued are it and the grid's ticks after it through last_tick, so the one shown at any
  // moment follows from the two.
  std::uint32_t untaken_tick = 0;
  std::uint32_t taken_tick = 0;  // the frame whose elapsed time the check took last
};

// Display ticks: first, then the grid's ticks after it (count of them in all). Only a batch
// that starts the frames afresh starts off the grid: its first frame is drawn at once.
struct TickRun {
  std::uint32_t first = 0;
  int count = 0;
};

struct Batch {
  TickRun ticks;
  // The frames start again from now (the first batch, or a wake-up at least a tick late, as
  // after a stall): a frame at now, as the late timer draws one, and frames queued after now
  // are drawn again.
  bool fresh = false;
  std::int32_t interval_ms = kDisplayTickMs;  // until the next wake-up
  FramesAhead after;
};

// Whether the display timer, drawing ahead, is a tick or more late at now (a stall): the
// frames queued have run out or are about to, and they start again from now.
bool Stalled(const FramesAhead& ahead, std::uint32_t now);
// The frames to draw at the tick reading now, when the screen takes frames_ahead ticks
// ahead (1 or more): through kMostFramesAhead ticks ahead at most, one tick of them still queued when the
// program wakes again.
Batch NextBatch(const FramesAhead& ahead, std::uint32_t now, int frames_ahead);
// The tick of the frame that the screen shows at `through`, if its elapsed time is yet to be
// taken: the latest frame queued not after `through`; none before the earliest untaken frame.
std::optional<std::uint32_t> UntakenShownAt(const FramesAhead& ahead, std::uint32_t through);
// The untaken frame queued just before the one of `tick`; none where that is the earliest.
std::optional<std::uint32_t> UntakenBefore(const FramesAhead& ahead, std::uint32_t tick);
// The queued ticks after now, whose frames a new start of timing draws again.
TickRun PendingTicks(const FramesAhead& ahead, std::uint32_t now);

// The tick of a run's i-th tick (from 0).
inline std::uint32_t TickOf(const TickRun& run, int i) { return i == 0 ? run.first : GridTickAfter(run.first, i); }

}  // namespace tavrelon::timing
