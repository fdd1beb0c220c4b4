#include "platform/linux/linux_tick_count.h"

namespace platform::linux_desktop {

std::uint32_t tick_count(ClockReader read) {
  // CLOCK_MONOTONIC stops while the machine sleeps; Windows' counter does not.
  const timespec now = read(CLOCK_BOOTTIME);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<std::uint32_t>(ms);  // wraps after 49.7 days, as the system's counter does
}

timespec read_clock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now;
}

}  // namespace platform::linux_desktop
