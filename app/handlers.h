#pragma once

#include "app/model.h"
#include "ui/main_window.h"

namespace tavrelon::app {

// The main window's event handlers while it runs, one each; wiring.cpp binds them.

// Timer1, every 100 ms: the elapsed time and the clock, drawn; where the screen shows
// frames at their own times, once a batch: the frames of the coming batch, and the check
// moments that it spans planned.
void DisplayTick(ui::Fshutdown& f, Model& m);
// The wall clock set or the time zone changed: the frames drawn ahead show the new clock.
void ClockChanged(ui::Fshutdown& f, Model& m);
// Timer2, every 800 ms: compares the target with the watched time and shuts down on a match.
// Where frames are drawn ahead, only at a moment planned to match.
void ShutdownCheck(ui::Fshutdown& f, Model& m);
// The shut-down-now button, and a match: stops both timers, the read-outs keeping what they
// show, and requests the forced shutdown.
void ShutdownSequence(ui::Fshutdown& f, Model& m);
// A refused shutdown request: one message naming the reason. The read-outs stay frozen and
// the shut-down-now button tries again.
void ReportShutdownFailure(ui::Fshutdown& f, const std::string& reason);
// The pointer's column: moves the pointer to the other read-out, which switches the mode.
void ToggleMode(ui::Fshutdown& f, Model& m);
// A change of the target box's text: the planned check moments again.
void TargetTyped(ui::Fshutdown& f, Model& m);
// The restart button, and the load sequence: elapsed timing starts from now; frames drawn
// ahead for the coming ticks are drawn again.
void StartTiming(ui::Fshutdown& f, Model& m);
void Minimise(ui::Fshutdown& f);
// A double-click on the bare panel: exchanges the background skin with the spare one.
void SwapSkin(ui::Fshutdown& f, Model& m);
// The address strip: asks the shell to open the home page.
void OpenHomePage(ui::Fshutdown& f, Model& m);

}  // namespace tavrelon::app
