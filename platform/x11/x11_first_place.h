#pragma once

// The window's place at its first showing: given to the window manager with the window,
// and asked for once more when the window manager has mapped the window elsewhere (i3 puts
// a floating window below the title bar it would have drawn, and keeps it there when it
// draws none).

#include <X11/Xlib.h>

namespace platform::x11 {

void place_at_first_map(::Window window, int x, int y);
// Watches the windows so placed for their first map.
void watch_first_maps();

}  // namespace platform::x11
