// Changes of the wall clock: set by the user or a time service, or another time zone. Frames
// drawn seconds ahead hold the clock texts of the moments they are for, and are drawn again
// at once; a timer that the kernel cancels when the clock is set tells of a set without a
// wake-up of its own.

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/guarded.h"
#include "platform/linux/linux_event_loop.h"
#include "platform/linux/linux_time_zone.h"
#include "platform/posix/posix_file.h"

namespace platform {

namespace {

struct ClockWatch {
  std::function<void()> changed;
  posix::OwnedFd timer;
  linux_desktop::LoopCall watch;
};

ClockWatch& clock_watch() {
  static ClockWatch watch;
  return watch;
}

void tell_clock_changed() {
  if (clock_watch().changed) clock_watch().changed();
}

// A timer for the year 2200 on the wall clock: it does not run out, and a set of the clock
// cancels it, which makes it readable.
constexpr std::time_t kNever = 7'258'118'400;

bool arm(int fd) {
  itimerspec never{};
  never.it_value.tv_sec = kNever;
  return ::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

void clock_was_set() {
  std::uint64_t expirations = 0;
  // ECANCELED: the clock was set; the timer is armed again for the next set.
  if (::read(clock_watch().timer.get(), &expirations, sizeof expirations) < 0 && errno != ECANCELED &&
      errno != EAGAIN) {
    trace_failure("watching for sets of the clock", std::strerror(errno));
  }
  if (!arm(clock_watch().timer.get())) {
    trace_failure("watching for sets of the clock", std::strerror(errno));
    clock_watch().watch.reset();
  }
  tell_clock_changed();
}

}  // namespace

void on_clock_change(std::function<void()> changed) {
  ClockWatch& w = clock_watch();
  w.changed = std::move(changed);
  if (w.timer.get() >= 0) return;
  w.timer.reset(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC));
  if (w.timer.get() < 0 || !arm(w.timer.get())) {
    // The clock texts then follow a set at the next batch of frames.
    trace_failure("watching for sets of the clock", std::strerror(errno));
    return;
  }
  w.watch = linux_desktop::watch_fd(w.timer.get(), linux_desktop::kFdReadable, clock_was_set);
}

void follow_time_zone() {
  static linux_desktop::ZoneFollower follower;
  if (follower.follow(GetTickCount())) tell_clock_changed();
}

}  // namespace platform
