/*
 * Picks the toolkit's visual once, then keeps the alpha bits of windows and pixmaps right.
 * choose_visual fills a shared record only where a compositor runs and a 32-bit format with alpha
 * is found. The record's nonzero planes switch on the drawing functions, which otherwise return
 * without drawing. Fills share one graphics context, whose plane mask decides whether they touch
 * alpha alone or whole pixels.
 */
#include "platform/x11/x11_visual.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstring>
#include <string>

#include "platform/owned.h"
#include "platform/x11/x11_glyph_cells.h"

namespace platform::x11 {

namespace {

void free_colormap(Colormap colormap) { XFreeColormap(fl_display, colormap); }

// Kept for the whole run, as the toolkit keeps its own.
struct Alpha {
  XVisualInfo visual{};
  unsigned long planes = 0;  // the alpha bits of a pixel; 0 on the default visual
  Owned<Colormap, free_colormap> colormap;
  Owned<GC, free_gc> writer;
};

Alpha& alpha() {
  static Alpha a;
  return a;
}

bool compositor_runs(Display* d) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
  if (XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None) return true;
  // Xwayland composites every window through the Wayland compositor, owner or not.
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (XQueryExtension(d, "XWAYLAND", &opcode, &event, &error)) return true;
  const char* const vendor = ServerVendor(d);
  return vendor != nullptr && std::strstr(vendor, "Xwayland") != nullptr;
}

void fill(Drawable drawable, const std::vector<XRectangle>& rects, unsigned long planes, unsigned long pixel) {
  if (!windows_have_alpha() || rects.empty()) return;
  Alpha& a = alpha();
  // Made at the first fill and used again for later ones. X ties a context to the root and depth
  // of the drawable it was made for, so every drawable passed here needs that same depth.
  if (!a.writer) {
    XGCValues values{};
    values.graphics_exposures = False;
    a.writer.reset(XCreateGC(fl_display, drawable, GCGraphicsExposures, &values));
  }
  XSetPlaneMask(fl_display, a.writer.get(), planes);
  XSetForeground(fl_display, a.writer.get(), pixel);
  XFillRectangles(fl_display, drawable, a.writer.get(), const_cast<XRectangle*>(rects.data()),
                  static_cast<int>(rects.size()));
}

}  // namespace

void choose_visual(Display* d) {
  if (!compositor_runs(d)) return;
  Alpha& a = alpha();
  const int screen = DefaultScreen(d);
  if (!XMatchVisualInfo(d, screen, 32, TrueColor, &a.visual)) return;
  int event = 0;
  int error = 0;
  if (!XRenderQueryExtension(d, &event, &error)) return;
  const XRenderPictFormat* const format = XRenderFindVisualFormat(d, a.visual.visual);
  if (format == nullptr || format->type != PictTypeDirect || format->direct.alphaMask == 0) return;
  // Reached only when every test has passed, so an early return leaves planes at 0 and the toolkit
  // on its default visual. The mask comes unshifted: 0xff with a shift of 24 gives 0xff000000.
  a.planes = static_cast<unsigned long>(format->direct.alphaMask) << format->direct.alpha;
  fl_visual = &a.visual;
  a.colormap.reset(XCreateColormap(d, RootWindow(d, screen), a.visual.visual, AllocNone));
  fl_colormap = a.colormap.get();
}

bool windows_have_alpha() { return alpha().planes != 0; }

void keep_alpha(GC gc) {
  if (gc == nullptr || !windows_have_alpha()) return;
  XSetPlaneMask(fl_display, gc, ~alpha().planes);  // Xlib sends it only when it changes
}

void set_alpha(Drawable drawable, const std::vector<XRectangle>& rects, bool opaque) {
  // The same bits serve as mask and as pixel value, so the fill sets or zeroes alpha and cannot
  // reach the colour bits.
  fill(drawable, rects, alpha().planes, opaque ? alpha().planes : 0);
}

void clear_pixels(Drawable drawable, const std::vector<XRectangle>& rects) { fill(drawable, rects, AllPlanes, 0); }

void make_pixmap_opaque(Drawable pixmap, int width, int height) {
  set_alpha(pixmap, {{0, 0, static_cast<unsigned short>(width), static_cast<unsigned short>(height)}}, true);
}

void make_window_opaque(Fl_Window& window) {
  if (!windows_have_alpha() || !window.shown()) return;
  window.make_current();  // the toolkit's drawing context, which the window draws with
  keep_alpha(fl_gc);
  // The toolkit's pixel carries no alpha, so without these bits the server would paint the
  // background transparent.
  XSetWindowBackground(fl_display, fl_xid(&window), fl_xpixel(window.color()) | alpha().planes);
  // Zero width and height reach to the window's far edges, and True asks for the exposure that
  // brings the redraw.
  XClearArea(fl_display, fl_xid(&window), 0, 0, 0, 0, True);
}

}  // namespace platform::x11
