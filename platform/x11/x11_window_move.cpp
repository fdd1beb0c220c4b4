#include "platform/x11/x11_window_move.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>
#include <optional>

#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

namespace {

constexpr long kMoveResizeMove = 8;
// How far the pointer goes with the button held before the press is a move, in pixels
// before the desktop's magnification.
constexpr int kMoveDistance = 4;

struct PendingMove {
  ::Window window = 0;
  int button = 1;
  int root_x = 0;
  int root_y = 0;
  int distance = kMoveDistance;
};

std::optional<PendingMove> g_pending;

void hand_to_window_manager(const PendingMove& move, Time time) {
  Display* const d = display();
  // The window manager can only take the pointer once the press's own grab is gone; FLTK
  // must not wait for the release that the window manager takes.
  Fl::pushed(nullptr);
  XUngrabPointer(d, time);
  // From the press's place: the window keeps the spot under the pointer that was pressed.
  send_to_window_manager(move.window, "_NET_WM_MOVERESIZE",
                         {move.root_x, move.root_y, kMoveResizeMove, move.button, kSourceApplication});
}

bool button_held(unsigned int state, int button) {
  return button >= 1 && button <= 5 && (state & (Button1Mask << (button - 1))) != 0;
}

int on_pointer(void* native, void*) {
  if (!g_pending) return 0;
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type == ButtonRelease && event.xbutton.window == g_pending->window) {
    g_pending.reset();  // a click: the press never moved
  } else if (event.type == MotionNotify && event.xmotion.window == g_pending->window) {
    if (!button_held(event.xmotion.state, g_pending->button)) {
      g_pending.reset();
    } else if (std::abs(event.xmotion.x_root - g_pending->root_x) >= g_pending->distance ||
               std::abs(event.xmotion.y_root - g_pending->root_y) >= g_pending->distance) {
      const PendingMove move = *g_pending;
      g_pending.reset();
      hand_to_window_manager(move, event.xmotion.time);
    }
  }
  return 0;  // FLTK sees every event as before
}

}  // namespace

void move_on_motion(::Window window, int button, int scale) {
  const XEvent* const press = fl_xevent;
  if (press == nullptr || press->type != ButtonPress || press->xbutton.window != window) return;
  g_pending = PendingMove{window, button, press->xbutton.x_root, press->xbutton.y_root, kMoveDistance * scale};
}

void watch_presses_for_moves() { Fl::add_system_handler(on_pointer, nullptr); }

}  // namespace platform::x11
