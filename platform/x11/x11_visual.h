#pragma once

// The visual that the program's windows are drawn on. Where a compositing manager runs, a
// 32-bit one with an alpha channel: the corners outside the rounded panel are then
// transparent, also where the compositor shows the window without its shape. Elsewhere the
// screen's default, as before.
//
// The toolkit keeps one drawing context and one text drawer for all windows, so its windows
// all take the same visual. Its colours carry no alpha: on the 32-bit visual its drawing
// leaves the alpha planes alone, and the program makes them opaque where a window shows.

#include <X11/Xlib.h>

#include <vector>

class Fl_Window;

namespace platform::x11 {

// Once, right after the display opens and before any window or colour: the toolkit's
// visual and colormap become the 32-bit ones where a compositing manager owns the screen
// (always under Xwayland). The choice holds for the whole run.
void choose_visual(Display* display);
bool windows_have_alpha();

// Drawing with `gc` leaves the alpha planes as they are.
void keep_alpha(GC gc);
// The alpha planes made opaque (or transparent) in these rectangles of `drawable`, colours
// left as they are.
void set_alpha(Drawable drawable, const std::vector<XRectangle>& rects, bool opaque);
// These pixels fully transparent, colours too (a compositor adds the colour of a pixel to
// what lies beneath, whatever its alpha).
void clear_pixels(Drawable drawable, const std::vector<XRectangle>& rects);
// A pixmap made opaque before the toolkit draws into it, which keeps it so.
void make_pixmap_opaque(Drawable pixmap, int width, int height);
// A shown window of the toolkit's own making: its background opaque from now on, and painted
// again at once (the toolkit redraws it on the exposure).
void make_window_opaque(Fl_Window& window);

}  // namespace platform::x11
