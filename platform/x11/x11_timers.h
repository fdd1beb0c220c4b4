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
  };
  static void tick(void* entry);
  WindowState& window_;
  std::map<int, std::unique_ptr<Entry>> running_;
};

}  // namespace platform::x11
