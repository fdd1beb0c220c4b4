#pragma once

// The system's millisecond counter as Windows keeps it: milliseconds since the system
// started, time asleep included, wrapping after 49.7 days.

#include <time.h>

#include <cstdint>

namespace platform::linux_desktop {

using ClockReader = timespec (*)(clockid_t clock);

// The counter from the clock that `read` gives; read_clock asks the system.
std::uint32_t tick_count(ClockReader read);
timespec read_clock(clockid_t clock);

}  // namespace platform::linux_desktop
