// Runs the program on the headless machine for a fixed number of 100 ms display ticks (and
// the 800 ms checks that fall among them), so that a profiler sees the program's own cost
// per tick without any windowing system.
//
//   tick_driver [TICKS]   (default 10000)

#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "platform/headless/null_machine.h"
#include "timing/elapsed_format.h"

int main(int argc, char** argv) {
  namespace headless = platform::headless;
  const long ticks = argc > 1 ? std::atol(argv[1]) : 10'000;
  if (ticks <= 0) {
    std::fprintf(stderr, "usage: tick_driver [TICKS]\n");
    return 2;
  }
  headless::reset();
  headless::set_time_of_day(9 * 3600'000);
  // A refused request keeps the program running, whatever the target.
  headless::set_token_openable(false);
  tavrelon::app::Program program;
  tavrelon::app::start(program);
  headless::set_recording(false);
  for (long tick = 0; tick < ticks; ++tick) headless::advance(100);
  std::printf("ticks=%ld elapsed=%s ended=%d\n", ticks, program.model.timing.ElapsedHms.c_str(),
              headless::ended() ? 1 : 0);
  return headless::ended() ? 1 : 0;
}
