#pragma once

// A timer control runs as a system timer of its window, its identifier one above its index.

#include "platform/win32/system_api.h"

namespace platform::win32 {

inline void start_timer(HWND window, int control, int interval_ms) {
  ::SetTimer(window, static_cast<UINT_PTR>(control) + 1, static_cast<UINT>(interval_ms), nullptr);
}

inline void stop_timer(HWND window, int control) { ::KillTimer(window, static_cast<UINT_PTR>(control) + 1); }

inline int timer_control(WPARAM timer_id) { return static_cast<int>(timer_id) - 1; }

}  // namespace platform::win32
