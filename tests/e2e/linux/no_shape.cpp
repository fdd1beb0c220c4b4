// An X server without the shape extension, as one program sees it: preloaded (LD_PRELOAD),
// the calls that shape a window do nothing, as the extension's library does where the
// server lacks it, and as a compositor shows a window that ignores its shape. Xvfb cannot
// be started without it. Built by the Linux build (make build-linux), as
// helpers/no_shape.so.

#include <X11/Xlib.h>

extern "C" {

void XShapeCombineRectangles(Display*, Window, int, int, int, XRectangle*, int, int, int) {}
void XShapeCombineMask(Display*, Window, int, int, int, Pixmap, int) {}

}  // extern "C"
