#pragma once

// The keyboard focus of the program's windows, asked for with the time of the user's own
// press: window managers that guard against windows taking the focus by themselves refuse a
// request without one.

#include <FL/Fl_Window.H>
#include <X11/Xlib.h>

namespace platform::x11 {

// A press at `time` in a control that takes keys: the window manager is asked to activate
// the window, and the X server is asked for the focus directly, which a client whose input
// hint is set may do with the time of its own event.
void take_focus_for_press(::Window window, Time time);
// At the first map: the window manager gives a new window the focus by itself. FLTK would
// ask for it with no time, which window managers refuse (and some log as a client's bug),
// so it is told that the window is its focus window already.
void leave_first_focus_to_window_manager(Fl_Window& window);
// Answers the window manager's WM_TAKE_FOCUS with the focus at the time it gives.
void answer_take_focus();

}  // namespace platform::x11
