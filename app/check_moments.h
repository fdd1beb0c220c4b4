#pragma once

// The shutdown check's moments. Drawn at each tick, the 800 ms timer runs each. Where the
// read-outs are drawn ahead, the checks of the moments that the program slept through run when
// it wakes, and the check timer is set for the first moment to come whose check reaches the
// target, or off.

#include <cstdint>
#include <functional>

#include "app/model.h"
#include "ui/main_window.h"

namespace tavrelon::app {

// Stops both timers, the read-outs keeping what they show at `shown_through`, and asks for the
// forced shutdown.
void StopAndRequestShutdown(ui::Fshutdown& f, Model& m, std::uint32_t shown_through);
// The display tick's drawing at the tick reading now: at once, or the frames ahead.
void DrawDisplay(ui::Fshutdown& f, Model& m);
// The check as the 800 ms timer runs it, at the tick reading now. True when it requested the
// shutdown.
bool CheckNow(ui::Fshutdown& f, Model& m);
// The checks of the moments passed by now: those the program slept through as each saw the
// screen and the clock then; those that a stop of the process held back, as one check now, as
// the 800 ms timer fires once when the process goes on. True when one requested the shutdown.
bool CatchUpChecks(ui::Fshutdown& f, Model& m, std::uint32_t now);
// The check timer set to fire at the first moment, among those whose frames are queued, whose
// check reaches the target as the box and the pointer stand now; off where none does.
void PlanCheck(ui::Fshutdown& f, Model& m, std::uint32_t now);
// Back to the 800 ms timer, in the phase that it would have kept.
void StopPlanning(ui::Fshutdown& f, Model& m, std::uint32_t now);
// A change of what the check watches (the target, the mode, the run, the wall clock): the
// moments before it see what was before, those after it what `change` leaves.
void ChangeWatched(ui::Fshutdown& f, Model& m, const std::function<void()>& change);

}  // namespace tavrelon::app
