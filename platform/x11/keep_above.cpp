/*
 * Asks the window manager to keep chosen windows above the others, and asks again when that state
 * is lost. keep_above records the window, then sends the request if it is mapped or writes the
 * state property if it is not. The handler registered by watch_windows_kept_above follows map and
 * property events, acting on recorded windows alone.
 */
#include "platform/x11/keep_above.h"

#include <FL/Fl.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <map>

#include "platform/owned.h"
#include "platform/x11/backend.h"

namespace platform::x11 {

namespace {

constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

struct Kept {
  bool held = false;  // the window manager showed the state since the last request
};

std::map<::Window, Kept>& kept() {
  static std::map<::Window, Kept> windows;
  return windows;
}

Atom atom(const char* name) { return XInternAtom(display(), name, False); }

void x_free(unsigned char* memory) { XFree(memory); }

bool holds_above(::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  Owned<unsigned char*, x_free> data;
  if (XGetWindowProperty(display(), window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, data.out()) != Success ||
      format != 32 || data.get() == nullptr) {
    return false;
  }
  // Xlib returns items of format 32 as longs, even where a long has 64 bits, so the bytes are read
  // as unsigned long.
  const auto* const states = reinterpret_cast<const unsigned long*>(data.get());
  return std::find(states, states + count, atom("_NET_WM_STATE_ABOVE")) != states + count;
}

void ask(::Window window) {
  Display* const d = display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = atom("_NET_WM_STATE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = kNetWmStateAdd;
  e.xclient.data.l[1] = static_cast<long>(atom("_NET_WM_STATE_ABOVE"));
  e.xclient.data.l[3] = kSourceApplication;
  // The message goes to the root window with these masks because the window manager listens there.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

void on_state_changed(::Window window, Kept& k) {
  const bool held = holds_above(window);
  // Asked again only when the state goes: a window manager that refuses it is not asked
  // over and over.
  if (k.held && !held) ask(window);
  k.held = held;
}

int on_event(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type == MapNotify) {
    const auto found = kept().find(event.xmap.window);
    // A window manager may drop the state when a window is withdrawn, so each map brings a new
    // request.
    if (found != kept().end()) ask(found->first);
  } else if (event.type == PropertyNotify && event.xproperty.atom == atom("_NET_WM_STATE")) {
    const auto found = kept().find(event.xproperty.window);
    if (found != kept().end()) on_state_changed(found->first, found->second);
  }
  // Zero leaves the event to FLTK, which needs map and property events too.
  return 0;
}

}  // namespace

void keep_above(::Window window, bool mapped) {
  kept()[window];
  if (mapped) {
    ask(window);
    return;
  }
  // Before mapping, the state is set as a property, which the window manager reads when the window
  // appears. Replacing it discards any other states set earlier.
  const Atom above = atom("_NET_WM_STATE_ABOVE");
  XChangeProperty(display(), window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&above), 1);
}

void watch_windows_kept_above() { Fl::add_system_handler(on_event, nullptr); }

}  // namespace platform::x11
