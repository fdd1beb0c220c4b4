#include "platform/x11/x11_first_place.h"

#include <FL/Fl.H>

#include <cstdlib>
#include <map>
#include <utility>

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {

// The furthest a window manager puts the window off its place for a frame it meant to draw;
// a window further away was moved by someone, whose place it keeps.
constexpr int kFrameOffset = 64;

std::map<::Window, std::pair<int, int>>& places() {
  static std::map<::Window, std::pair<int, int>> waiting;
  return waiting;
}

int on_map(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type != MapNotify) return 0;
  const auto found = places().find(event.xmap.window);
  if (found == places().end()) return 0;
  const auto [x, y] = found->second;
  places().erase(found);
  Display* const d = display();
  int at_x = 0;
  int at_y = 0;
  ::Window child = None;
  if (XTranslateCoordinates(d, event.xmap.window, DefaultRootWindow(d), 0, 0, &at_x, &at_y, &child) != 0 &&
      (at_x != x || at_y != y) && std::abs(at_x - x) < kFrameOffset && std::abs(at_y - y) < kFrameOffset) {
    XMoveWindow(d, event.xmap.window, x, y);
    XFlush(d);
  }
  return 0;
}

}  // namespace

void place_at_first_map(::Window window, int x, int y) { places()[window] = {x, y}; }

void watch_first_maps() { Fl::add_system_handler(on_map, nullptr); }

}  // namespace platform::x11
