// The floor under every figure of CPU per minute: a process that does nothing but wake up
// every 100 ms, as the timer's display tick must. Prints the CPU it spent per wake-up.
//
//   sleeper [SECONDS]   (default 10)

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const auto on_cpu_ns = [] {
    std::ifstream schedstat("/proc/self/schedstat");
    unsigned long long ns = 0;
    schedstat >> ns;
    return ns;
  };
  const unsigned long long before = on_cpu_ns();
  const int wakeups = seconds * 10;
  const timespec tick{0, 100'000'000};
  for (int i = 0; i < wakeups; ++i) nanosleep(&tick, nullptr);
  const double per_wakeup_us = static_cast<double>(on_cpu_ns() - before) / 1e3 / wakeups;
  std::printf("wakeup_us=%.2f wakeups=%d\n", per_wakeup_us, wakeups);
  return 0;
}
