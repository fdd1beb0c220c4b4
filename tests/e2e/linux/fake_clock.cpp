// A wall clock for one program only, never the machine's: preloaded (LD_PRELOAD), it moves
// the readings of the real-time clock by a whole number of seconds, so that the program's
// clock reads FAKE_CLOCK_START (seconds since the epoch) when it starts and runs on at the
// real pace. The monotonic clock, and every other program, are left as they are.
// Built by the end-to-end run: g++ -shared -fPIC -o fake_clock.so fake_clock.cpp -ldl

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdlib>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

ClockGettime real_clock_gettime() {
  static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

time_t offset() {
  static const time_t seconds = [] {
    const char* const start = std::getenv("FAKE_CLOCK_START");
    timespec now{};
    real_clock_gettime()(CLOCK_REALTIME, &now);
    return start != nullptr ? static_cast<time_t>(std::strtoll(start, nullptr, 10)) - now.tv_sec : 0;
  }();
  return seconds;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now) noexcept {
  const int result = real_clock_gettime()(clock, now);
  if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
    now->tv_sec += offset();
  }
  return result;
}

int gettimeofday(timeval* now, void*) noexcept {
  timespec t{};
  const int result = clock_gettime(CLOCK_REALTIME, &t);
  if (result == 0) {
    now->tv_sec = t.tv_sec;
    now->tv_usec = static_cast<suseconds_t>(t.tv_nsec / 1000);
  }
  return result;
}

time_t time(time_t* now) noexcept {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  if (now != nullptr) *now = t.tv_sec;
  return t.tv_sec;
}

}  // extern "C"
