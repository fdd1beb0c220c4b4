#pragma once

#include <string>

#include "ui/main_window.h"

namespace tavrelon::timing {

// Starts the elapsed timing from now; the load sequence and the restart button use it.
void StartTiming(ui::Fshutdown& f);
// The display tick: formats the elapsed time and redraws both read-outs.
void DisplayTick(ui::Fshutdown& f);
// Clears both read-outs and draws the elapsed text and the time of day.
void DrawTip(ui::Fshutdown& f, const std::string& text);

}  // namespace tavrelon::timing
