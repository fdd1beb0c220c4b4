#pragma once

// Moving a window by pressing on it: the window manager's interactive move, as a press on a
// title bar starts it, handed over only once the pointer has moved a few pixels with the
// button held. A press without motion stays the program's, so that a click or the first
// press of a double-click is never taken away by the window manager.

#include <X11/Xlib.h>

namespace platform::x11 {

// The press in progress on the window may become a move; `scale`: the desktop's
// magnification, which the distance that counts as a motion grows with.
void move_on_motion(::Window window, int button, int scale);
// Watches the pointer for the presses that may become a move.
void watch_presses_for_moves();

}  // namespace platform::x11
