#include "platform/x11/x11_focus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_window_manager.h"

// FLTK's record of its window that holds the X focus. FLTK asks the window manager for the
// focus with no time whenever a widget takes the focus in another window than this one.
extern Fl_Window* fl_xfocus;

namespace platform::x11 {

namespace {

::Window active_window() {
  const auto active = items_of(DefaultRootWindow(display()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active && active->size() == 1 ? static_cast<::Window>(active->front()) : None;
}

int on_take_focus(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type != ClientMessage || event.xclient.format != 32 || event.xclient.message_type != atom("WM_PROTOCOLS") ||
      static_cast<Atom>(event.xclient.data.l[0]) != atom("WM_TAKE_FOCUS")) {
    return 0;
  }
  XSetInputFocus(display(), event.xclient.window, RevertToParent, static_cast<Time>(event.xclient.data.l[1]));
  return 1;
}

}  // namespace

void take_focus_for_press(::Window window, Time time) {
  send_to_window_manager(window, "_NET_ACTIVE_WINDOW",
                         {kSourceApplication, static_cast<long>(time), static_cast<long>(active_window()), 0, 0});
  XSetInputFocus(display(), window, RevertToParent, time);
  // The request is made: FLTK need not make its own without a time.
  fl_xfocus = fl_find(window);
  XFlush(display());
}

void leave_first_focus_to_window_manager(Fl_Window& window) { fl_xfocus = &window; }

void answer_take_focus() { Fl::add_system_handler(on_take_focus, nullptr); }

}  // namespace platform::x11
