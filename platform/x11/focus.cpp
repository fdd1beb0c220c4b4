#include "platform/x11/focus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/owned.h"
#include "platform/x11/backend.h"

// FLTK's record of its window that holds the X focus. FLTK asks the window manager for the
// focus with no time whenever a widget takes the focus in another window than this one.
extern Fl_Window* fl_xfocus;

namespace platform::x11 {

namespace {

constexpr long kSourceApplication = 1;

void x_free(unsigned char* memory) { XFree(memory); }

::Window active_window() {
  Display* const d = display();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  Owned<unsigned char*, x_free> data;
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         data.out()) != Success ||
      count != 1 || format != 32) {
    return None;
  }
  return static_cast<::Window>(*reinterpret_cast<const unsigned long*>(data.get()));
}

int on_take_focus(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type != ClientMessage || event.xclient.format != 32) return 0;
  Display* const d = display();
  if (event.xclient.message_type != XInternAtom(d, "WM_PROTOCOLS", False) ||
      static_cast<Atom>(event.xclient.data.l[0]) != XInternAtom(d, "WM_TAKE_FOCUS", False)) {
    return 0;
  }
  XSetInputFocus(d, event.xclient.window, RevertToParent, static_cast<Time>(event.xclient.data.l[1]));
  return 1;
}

}  // namespace

void take_focus_for_press(::Window window, Time time) {
  Display* const d = display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = kSourceApplication;
  e.xclient.data.l[1] = static_cast<long>(time);
  e.xclient.data.l[2] = static_cast<long>(active_window());
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSetInputFocus(d, window, RevertToParent, time);
  // The request is made: FLTK need not make its own without a time.
  fl_xfocus = fl_find(window);
  XFlush(d);
}

void leave_first_focus_to_window_manager(Fl_Window& window) { fl_xfocus = &window; }

void answer_take_focus() { Fl::add_system_handler(on_take_focus, nullptr); }

}  // namespace platform::x11
