#pragma once

// The keyboard focus of the program's windows, asked for with the time of the user's own
// press: window managers that guard against windows taking the focus by themselves refuse a
// request without one.

#include <X11/Xlib.h>

namespace platform::x11 {

// A press at `time` in a control that takes keys: the window manager is asked to activate
// the window, and the X server is asked for the focus directly, which a client whose input
// hint is set may do with the time of its own event.
void take_focus_for_press(::Window window, Time time);
// Answers the window manager's WM_TAKE_FOCUS with the focus at the time it gives.
void answer_take_focus();

}  // namespace platform::x11
