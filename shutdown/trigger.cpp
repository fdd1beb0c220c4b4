#include "shutdown/trigger.h"

#include <algorithm>

namespace tavrelon::shutdown {

Mode ModeOf(float pointer_top) { return pointer_top == kElapsedModeTop ? Mode::Elapsed : Mode::Clock; }

float ToggledTop(float pointer_top) { return ModeOf(pointer_top) == Mode::Elapsed ? kClockModeTop : kElapsedModeTop; }

bool TargetMatches(std::string_view target, std::string_view watched) { return target == watched; }

bool ElapsedTargetReached(std::string_view target, std::string_view elapsed_hms, std::int32_t previous_seconds,
                          std::int32_t seconds, const std::function<std::string(std::int32_t)>& hms_of) {
  if (TargetMatches(target, elapsed_hms)) return true;
  for (std::int32_t s = std::max(previous_seconds, 0) + 1; s < seconds; ++s) {
    if (TargetMatches(target, hms_of(s))) return true;
  }
  return false;
}

std::int64_t SecondsBetweenChecks(std::uint32_t passed_ms) {
  // Two wall-clock readings d seconds apart hold at most floor(d) whole seconds between
  // their own. 20 ms covers the counter's steps at both ends, 1/1024 a clock slewed faster.
  const std::int64_t ms = passed_ms;
  return (ms + 20 + ms / 1024) / 1000;
}

bool ClockTargetReached(std::string_view target, std::string_view clock_text, std::int64_t previous_second,
                        std::int64_t second, std::uint32_t passed_ms,
                        const std::function<std::string(std::int64_t)>& clock_text_at) {
  if (TargetMatches(target, clock_text)) return true;
  const std::int64_t passed = std::min(SecondsBetweenChecks(passed_ms), kLongestClockCatchUp);
  for (std::int64_t s = std::max(previous_second + 1, second - passed); s < second; ++s) {
    if (TargetMatches(target, clock_text_at(s))) return true;
  }
  return false;
}

bool CheckReaches(std::string_view target, Mode mode, CheckState& seen, const CheckSight& sight,
                  const std::function<std::string(std::int32_t)>& hms_of,
                  const std::function<std::string(std::int64_t)>& clock_text_at) {
  const CheckState previous = seen;
  seen = {sight.elapsed_seconds, sight.wall_second, sight.tick};
  // A check that comes late also sees the seconds since the previous one of this run that
  // really passed: in clock mode as many as the tick counter says, so that a clock set
  // forward fires nothing. The clock text is that of the same second, so that no second
  // falls between two readings.
  return mode == Mode::Elapsed
             ? ElapsedTargetReached(target, sight.elapsed_hms, previous.elapsed_seconds, sight.elapsed_seconds, hms_of)
             : ClockTargetReached(target, clock_text_at(sight.wall_second), previous.wall_second, sight.wall_second,
                                  sight.tick - previous.tick, clock_text_at);
}

}  // namespace tavrelon::shutdown
