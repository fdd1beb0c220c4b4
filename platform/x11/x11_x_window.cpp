/*
 * Builds a top-level X window directly through Xlib and carries out later requests on it: names,
 * shape, iconifying, restoring, maximising. create_top_level makes the window, has the property
 * helpers fill in class, size hints, decorations and icon, and returns it unmapped, so a window
 * manager finds them all in place at the first mapping. The helpers go through the shared
 * display() connection, and creation also reads FLTK's screen, visual and colormap, which must be
 * set up beforehand. set_shape and set_no_input both replace the input shape, so the later call of
 * the two decides where presses land.
 */
#include "platform/x11/x11_x_window.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/owned.h"

#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_pictures.h"
#include "platform/x11/x11_scratchpad.h"
#include "platform/x11/x11_visual.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

namespace {

// What FLTK asks of its own top-level windows.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | KeymapStateMask |
                            FocusChangeMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                            PropertyChangeMask | PointerMotionMask;

// Frees memory that Xlib allocated.
template <typename T>
void x_free(T* memory) {
  XFree(memory);
}

void set_atoms(::Window window, const char* property, const std::vector<Atom>& values) {
  // Format 32 means an array of C longs to Xlib, whatever the size of a long. Atom is an unsigned
  // long, so the vector's storage can be handed over as it stands.
  XChangeProperty(display(), window, atom(property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void set_size_and_position(::Window window, const TopLevel& t) {
  const Owned<XSizeHints*, x_free<XSizeHints>> hints(XAllocSizeHints());
  // USPosition goes with PPosition because window managers may overrule a position that only the
  // program chose, and tend to respect one marked as the user's.
  hints.get()->flags = PMinSize | PMaxSize | USPosition | PPosition | PWinGravity;
  hints.get()->x = t.x;
  hints.get()->y = t.y;
  // Equal minimum and maximum are how the hints express a fixed size; they have no flag for it.
  hints.get()->min_width = hints.get()->max_width = t.width;
  hints.get()->min_height = hints.get()->max_height = t.height;
  hints.get()->win_gravity = NorthWestGravity;
  XSetWMNormalHints(display(), window, hints.get());
}

void set_no_decorations(::Window window) {
  // flags: decorations given; functions left to the window manager; decorations: none.
  const long motif[5] = {2, 0, 0, 0, 0};
  const Atom hints = atom("_MOTIF_WM_HINTS");
  // The property's type is the same atom as its name, and readers of it expect all five items.
  XChangeProperty(display(), window, hints, hints, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(motif),
                  5);
  // No shadow from the compositors that read this: one around the rounded panel would be
  // drawn around its rectangle.
  const long no_shadow = 0;
  XChangeProperty(display(), window, atom("_COMPTON_SHADOW"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&no_shadow), 1);
}

void set_class_and_process(::Window window) {
  // Even with nothing but nulls this call writes WM_CLIENT_MACHINE, which EWMH requires beside
  // _NET_WM_PID: a process id means nothing without its host.
  XSetWMProperties(display(), window, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  static const char kClass[] = "tavrelon\0Tavrelon";
  // WM_CLASS is two strings, instance and class, each ended by a zero. sizeof counts the inner
  // zero and the closing one: 8 + 1 + 8 + 1 = 18 bytes, where strlen would stop at 8.
  XChangeProperty(display(), window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kClass), sizeof kClass);
  // Widened to long because Xlib reads a whole long for each 32-bit item; a pid_t may be narrower.
  const long pid = getpid();
  XChangeProperty(display(), window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // WM_DELETE_WINDOW turns a close into a message to the program instead of a cut connection.
  // WM_TAKE_FOCUS together with input = True below declares that the window takes the focus from
  // the window manager and may also move it itself.
  Atom protocols[] = {atom("WM_DELETE_WINDOW"), atom("WM_TAKE_FOCUS")};
  XSetWMProtocols(display(), window, protocols, 2);
  set_atoms(window, "_NET_WM_WINDOW_TYPE", {atom("_NET_WM_WINDOW_TYPE_NORMAL")});
  const Owned<XWMHints*, x_free<XWMHints>> hints(XAllocWMHints());
  hints.get()->flags = InputHint | StateHint;
  hints.get()->input = True;
  hints.get()->initial_state = NormalState;
  XSetWMHints(display(), window, hints.get());
}

// _NET_WM_ICON: for each picture width, height, then ARGB pixels, each in a long as Xlib
// wants for 32 bits. The icon at 16, 32, 48 and 64 pixels: the resource's picture and the
// embedded resource-16, -48 and -64, each drawn at its size, so that no panel enlarges one.
void append_icon(std::vector<unsigned long>& data, const Fl_RGB_Image* image) {
  // The loop below reads three colour bytes for each pixel, so images with fewer channels are left
  // out, as is a null one.
  if (image == nullptr || image->d() < 3) return;
  const int w = image->w();
  const int h = image->h();
  const int depth = image->d();
  // FLTK gives a line size of 0 for rows packed without padding.
  const int line = image->ld() != 0 ? image->ld() : w * depth;
  const auto* pixels = reinterpret_cast<const unsigned char*>(image->data()[0]);
  data.push_back(static_cast<unsigned long>(w));
  data.push_back(static_cast<unsigned long>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = pixels + y * line + x * depth;
      // Three-channel pictures have no alpha byte and count as opaque: red {255, 0, 0} becomes
      // 0xFFFF0000.
      const unsigned long alpha = depth == 4 ? p[3] : 0xFF;
      data.push_back(alpha << 24 | static_cast<unsigned long>(p[0]) << 16 | static_cast<unsigned long>(p[1]) << 8 |
                     p[2]);
    }
  }
}

void set_icon(::Window window, std::string_view resource) {
  if (resource.empty()) return;
  const std::string name(resource);
  std::vector<unsigned long> data;
  // The pictures follow one another in a single flat array, where each width and height tell a
  // reader how far to skip: 16 by 16 takes 2 + 256 = 258 items. A picture that adds nothing leaves
  // no gap, and the property is not written when none adds anything.
  for (const std::string& picture : {name + "-16", name, name + "-48", name + "-64"}) {
    append_icon(data, picture_image(picture));
  }
  if (data.empty()) return;
  XChangeProperty(display(), window, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

}  // namespace

::Window create_top_level(const TopLevel& t) {
  Display* const d = display();
  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.colormap = fl_colormap;
  // Border pixel and colormap must both be given: when the visual or depth differs from the root
  // window's, the defaults taken from the parent make XCreateWindow fail with BadMatch.
  attributes.border_pixel = 0;
  attributes.bit_gravity = ForgetGravity;
  unsigned long mask = CWBorderPixel | CWColormap | CWEventMask | CWBitGravity;
  if (windows_have_alpha()) {
    // Transparent until drawn: the corners outside the shape stay so.
    attributes.background_pixel = 0;
    // Xlib reads only the attributes whose bits are in the mask. Without this bit the window has
    // no background, and the server paints nothing before the program draws.
    mask |= CWBackPixel;
  }
  const ::Window window = XCreateWindow(d, RootWindow(d, fl_screen), t.x, t.y, static_cast<unsigned>(t.width),
                                        static_cast<unsigned>(t.height), 0, fl_visual->depth, InputOutput,
                                        fl_visual->visual, mask, &attributes);
  set_class_and_process(window);
  set_size_and_position(window, t);
  set_no_decorations(window);
  set_icon(window, t.icon);
  return window;
}

void set_names(::Window window, const std::string& utf8) {
  // Xlib's signature wants char*, but the conversion only reads the text.
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty names{};
  // The standard style: STRING when Latin-1 holds the text, else COMPOUND_TEXT.
  const int status = Xutf8TextListToTextProperty(display(), list, 1, XStdICCTextStyle, &names);
  // Takes ownership before the status is looked at, so that both ways out free the converted text.
  const Owned<unsigned char*, x_free<unsigned char>> value(names.value);
  // Only a negative status is a failure. A positive one counts the characters that could not be
  // converted, and the names are still set, with substitutes for those.
  if (status < 0 || names.value == nullptr) return;
  XSetWMName(display(), window, &names);
  XSetWMIconName(display(), window, &names);
}

std::vector<XRectangle> x_rectangles(const Region& region) {
  std::vector<XRectangle> rects;
  for (const Rect& r : region) {
    // Right and bottom are exclusive: left 4 and right 10 give a width of 6. XRectangle holds
    // 16-bit values, so positions must lie within -32768 to 32767.
    rects.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                     static_cast<unsigned short>(r.right - r.left), static_cast<unsigned short>(r.bottom - r.top)});
  }
  return rects;
}

void set_shape(::Window window, const std::optional<Region>& region) {
  Display* const d = display();
  // No region and an empty region are opposites: the mask None gives the window back its full
  // rectangle, while an empty region sends zero rectangles below and leaves nothing to see or
  // press.
  if (!region) {
    XShapeCombineMask(d, window, ShapeBounding, 0, 0, None, ShapeSet);
    XShapeCombineMask(d, window, ShapeInput, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects = x_rectangles(*region);
  for (const int kind : {ShapeBounding, ShapeInput}) {
    // YXBanded promises the server rectangles sorted by top, then left, with those of one band
    // sharing top and bottom. The region must list them so, since the server may refuse another
    // order with BadMatch.
    XShapeCombineRectangles(d, window, kind, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet, YXBanded);
  }
}

void set_no_input(::Window window) {
  // Zero rectangles set an empty input shape; the bounding shape is not touched, so the window
  // stays visible. The flush sends the request now rather than whenever Xlib next empties its
  // buffer.
  XShapeCombineRectangles(display(), window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XFlush(display());
}

void iconify(::Window window) {
  // Iconifying is only the fallback: once the scratchpad has taken the window, no second request
  // may follow.
  if (move_to_scratchpad(window)) return;
  XIconifyWindow(display(), window, fl_screen);
}

// Mapping is also how ICCCM brings an iconic window back to the normal state, so this serves both
// a window not yet shown and a minimised one.
void restore(::Window window) { XMapRaised(display(), window); }

// One _NET_WM_STATE message can carry two states, so both directions change together. The message
// is meant for a mapped window; EWMH has the states of an unmapped one set as a property.
void maximise(::Window window) {
  send_to_window_manager(window, "_NET_WM_STATE",
                         {kNetWmStateAdd, static_cast<long>(atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                          static_cast<long>(atom("_NET_WM_STATE_MAXIMIZED_HORZ")), kSourceApplication, 0});
}

}  // namespace platform::x11
