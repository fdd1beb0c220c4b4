#pragma once

// The read-outs drawn by the display tick: at once, or, where the screen shows frames at
// their own times, as frames drawn ahead. The handlers in handlers.cpp call these.

#include <cstdint>

#include "ui/main_window.h"

namespace tavrelon::app {

// The display tick's drawing at the tick reading now, as it has always been.
void DrawReadoutsNow(ui::Fshutdown& f, std::uint32_t now);
// The frames of the coming ticks, and the display timer set to wake for the next batch.
void DrawReadoutsAhead(ui::Fshutdown& f, std::uint32_t now, int frames_ahead);
// Back to drawing at once, every 100 ms, from now on.
void StopDrawingAhead(ui::Fshutdown& f, std::uint32_t now);
// A new start of timing: the frames still to come are drawn again for the same ticks.
void RedrawPendingFrames(ui::Fshutdown& f, std::uint32_t now);
// The elapsed time that the screen shows at `through`, taken into ElapsedHms and
// ElapsedSeconds from the tick of the frame drawn ahead that shows then; a frame already
// taken (as by the display tick at this very moment) is not taken again.
void TakeShownElapsed(ui::Fshutdown& f, std::uint32_t through);
// The read-outs keep what they show at `through`: no frame after it is shown.
void FreezeReadouts(ui::Fshutdown& f, std::uint32_t through);

}  // namespace tavrelon::app
