#pragma once

// The window's timers, as FLTK timeouts on the user-interface thread.

#include <map>
#include <memory>

#include "platform/window_state.h"

namespace platform::x11 {

class Timers {
 public:
  explicit Timers(WindowState& window) : window_(window) {}
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;
  ~Timers();
  // Starts or stops a timer control after its enabled flag, counting its interval from now.
  void update(int control);

 private:
  struct Entry {
    WindowState* window;
    int control;
    double seconds;
    double due;  // when its next tick is due, in seconds of the monotonic clock
  };
  static void tick(void* entry);
  // How late the tick under way came. FLTK counts a timeout added while it serves one from
  // the moment that one was due, which would bring a timer set in a late tick in early.
  static double late_;
  WindowState& window_;
  std::map<int, std::unique_ptr<Entry>> running_;
};

}  // namespace platform::x11
