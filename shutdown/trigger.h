#pragma once

#include "ui/main_window.h"

namespace tavrelon::shutdown {

// The pointer's Top in twips in elapsed mode; any other Top means clock mode.
inline constexpr float kElapsedModeTop = 840;
inline constexpr float kClockModeTop = 540;

// Every 800 ms: compares the target with the watched time and shuts down on a match.
void ShutdownCheck(ui::Fshutdown& f);
// Moves the pointer to the other read-out, which switches the mode.
void ToggleMode(ui::Fshutdown& f);
// Stops both timers and requests the forced shutdown.
void ShutdownSequence(ui::Fshutdown& f);

}  // namespace tavrelon::shutdown
