#pragma once

// The read-outs drawn by the display tick: at once, or, where the screen shows frames at
// their own times, as frames drawn ahead. The program's handlers call these.

#include <cstdint>

#include "timing/timing_state.h"
#include "ui/main_window.h"

namespace tavrelon::ui {

// The display tick's drawing at the tick reading now, as it has always been; the display
// timer set to fire next at the grid's next tick.
void DrawReadoutsNow(Fshutdown& f, timing::TimingState& state, std::uint32_t now);
// The frames of the coming ticks, and the display timer set to wake for the next batch.
void DrawReadoutsAhead(Fshutdown& f, timing::TimingState& state, std::uint32_t now, int frames_ahead);
// Back to drawing at once from now on: no frame queued after now shows.
void StopDrawingAhead(Fshutdown& f, timing::TimingState& state, std::uint32_t now);
// A new start of timing: the frames still to come are drawn again for the same ticks.
void RedrawPendingFrames(Fshutdown& f, timing::TimingState& state, std::uint32_t now);
// The elapsed time that the screen shows at `through`, taken into ElapsedHms and
// ElapsedSeconds from the tick of the frame drawn ahead that shows then; a frame already
// taken (as by the display tick at this very moment) is not taken again.
void TakeShownElapsed(timing::TimingState& state, std::uint32_t through);
// The read-outs keep what they show at `through`: no frame after it is shown.
void FreezeReadouts(Fshutdown& f, timing::TimingState& state, std::uint32_t through);

}  // namespace tavrelon::ui
