#pragma once

// A timer control runs as a system timer of its window, its identifier one above its index.
// Starting it again with the same identifier replaces its interval and counts from then.
// Its ticks go to a timer procedure, which the event loop calls directly: a tick then
// passes neither through the window's procedure nor through the tool tips' hook on it.

#include "platform/win32/win32_system_api.h"

namespace platform::win32 {

inline void start_timer(HWND window, int control, int interval_ms, TIMERPROC tick) {
  ::SetTimer(window, static_cast<UINT_PTR>(control) + 1, static_cast<UINT>(interval_ms), tick);
}

inline void stop_timer(HWND window, int control) { ::KillTimer(window, static_cast<UINT_PTR>(control) + 1); }

inline int timer_control(WPARAM timer_id) { return static_cast<int>(timer_id) - 1; }

}  // namespace platform::win32
