#pragma once

// Minimising under a window manager that keeps no minimised windows but a scratchpad, as
// i3 does: the window goes to the scratchpad, from where the window manager's own key
// brings it back.

#include <X11/Xlib.h>

namespace platform::x11 {

// false where the window manager offers no scratchpad, or did not take the request.
bool move_to_scratchpad(::Window window);

}  // namespace platform::x11
