/*
 * Keeps recorded windows above the others through _NET_WM_STATE. A window not yet mapped gets the
 * property written directly; a mapped one has the window manager asked by message. An event
 * handler, which must be registered once, asks again when a recorded window is mapped or loses the
 * state.
 */
#include "platform/x11/x11_keep_above.h"

#include <FL/Fl.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <map>

#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

namespace {

struct Kept {
  bool held = false;  // the window manager showed the state since the last request
};

std::map<::Window, Kept>& kept() {
  static std::map<::Window, Kept> windows;
  return windows;
}

bool holds_above(::Window window) {
  const auto states = items_of(window, "_NET_WM_STATE", XA_ATOM);
  // A property that could not be read counts as not held.
  return states && std::find(states->begin(), states->end(), atom("_NET_WM_STATE_ABOVE")) != states->end();
}

void ask(::Window window) {
  send_to_window_manager(window, "_NET_WM_STATE",
                         {kNetWmStateAdd, static_cast<long>(atom("_NET_WM_STATE_ABOVE")), 0, kSourceApplication, 0});
}

void on_state_changed(::Window window, Kept& k) {
  const bool held = holds_above(window);
  // Asked again only when the state goes: a window manager that refuses it is not asked
  // over and over.
  if (k.held && !held) ask(window);
  // Stored after the test, which needs the former value: a state held and then cleared gives one
  // request, and further changes without it give none until it has been seen again.
  k.held = held;
}

int on_event(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type == MapNotify) {
    const auto found = kept().find(event.xmap.window);
    if (found != kept().end()) ask(found->first);
  } else if (event.type == PropertyNotify && event.xproperty.atom == atom("_NET_WM_STATE")) {
    const auto found = kept().find(event.xproperty.window);
    if (found != kept().end()) on_state_changed(found->first, found->second);
  }
  // Zero lets FLTK go on handling the event.
  return 0;
}

}  // namespace

void keep_above(::Window window, bool mapped) {
  // Adds the window if new; one already recorded keeps its held flag.
  kept()[window];
  if (mapped) {
    ask(window);
    return;
  }
  const Atom above = atom("_NET_WM_STATE_ABOVE");
  // Replaces the whole list of states. Xlib takes format 32 data as longs, which an Atom matches
  // in size.
  XChangeProperty(display(), window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&above), 1);
}

void watch_windows_kept_above() { Fl::add_system_handler(on_event, nullptr); }

}  // namespace platform::x11
