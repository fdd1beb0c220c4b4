#pragma once

// What the X11 backend's parts share: the display, and the windows behind the handles that
// the program passes to the system calls.

#include <X11/Xlib.h>

#include <cstdint>

#include "platform/types.h"

namespace platform::x11 {

class X11Window;

// The X display, opened on first use.
Display* display();
// How many times the desktop magnifies every pixel of the program's windows (form_rules.h).
int magnification();

X11Window* window_of(Hwnd hwnd);

// The button of the last press on one of the program's windows (1 left, 2 middle, 3 right).
int last_pressed_button();
void set_last_pressed_button(int button);

}  // namespace platform::x11
