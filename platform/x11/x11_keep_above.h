#pragma once

// Above the other windows: _NET_WM_STATE_ABOVE set before the first map, asked for again of
// the window manager once the window is mapped (some take the state only from a request),
// and asked for again whenever the state is found cleared after it was held.

#include <X11/Xlib.h>

namespace platform::x11 {

void keep_above(::Window window, bool mapped);
// Watches the windows kept above for their map and their state.
void watch_windows_kept_above();

}  // namespace platform::x11
