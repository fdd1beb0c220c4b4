// A wall clock for one program only, never the machine's: preloaded (LD_PRELOAD), it moves
// the readings of the real-time clock by a whole number of seconds, so that the program's
// clock reads FAKE_CLOCK_START (seconds since the epoch) when it starts and runs on at the
// real pace. Once the file FAKE_CLOCK_STEP_FILE appears, the clock steps by the seconds it
// holds, as a clock set forward or back by hand. The monotonic and boot-time clocks, and
// every other program, are left as they are. Both drivers preload it: Wine reads the wall
// clock through the C library too.
// Built by the headless build (make build-headless), as helpers/fake_clock.so.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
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

// The step once its file has appeared; the file is looked for at most every 50 ms, with
// calls that are safe in a signal handler, since Wine reads the clock in some.
time_t step() {
  static std::atomic<time_t> seconds{0};
  static std::atomic<bool> taken{false};
  static std::atomic<long long> looked_at{0};
  static const char* const file = std::getenv("FAKE_CLOCK_STEP_FILE");
  if (file == nullptr || taken) return seconds;
  timespec mono{};
  real_clock_gettime()(CLOCK_MONOTONIC, &mono);
  const long long ms = mono.tv_sec * 1000LL + mono.tv_nsec / 1'000'000;
  if (ms - looked_at < 50) return 0;
  looked_at = ms;
  const int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  if (length <= 0 || text[length - 1] != '\n') return 0;  // not yet written whole
  seconds = static_cast<time_t>(std::strtoll(text, nullptr, 10));
  taken = true;
  return seconds;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now) noexcept {
  const int result = real_clock_gettime()(clock, now);
  if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
    now->tv_sec += offset() + step();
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
