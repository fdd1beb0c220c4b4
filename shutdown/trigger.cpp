#include "shutdown/trigger.h"

#include <algorithm>

#include "timing/elapsed_format.h"

namespace tavrelon::shutdown {

Mode ModeOf(float pointer_top) { return pointer_top == kElapsedModeTop ? Mode::Elapsed : Mode::Clock; }

float ToggledTop(float pointer_top) { return ModeOf(pointer_top) == Mode::Elapsed ? kClockModeTop : kElapsedModeTop; }

bool TargetMatches(std::string_view target, std::string_view watched) { return target == watched; }

bool ElapsedTargetReached(std::string_view target, std::string_view elapsed_hms, std::int32_t previous_seconds,
                          std::int32_t seconds) {
  if (TargetMatches(target, elapsed_hms)) return true;
  for (std::int32_t s = std::max(previous_seconds, 0) + 1; s < seconds; ++s) {
    if (TargetMatches(target, timing::HmsOf(s))) return true;
  }
  return false;
}

bool ClockTargetReached(std::string_view target, std::string_view clock_text, std::int64_t previous_second,
                        std::int64_t second, const std::function<std::string(std::int64_t)>& clock_text_at) {
  if (TargetMatches(target, clock_text)) return true;
  for (std::int64_t s = std::max(previous_second + 1, second - kLongestClockCatchUp); s < second; ++s) {
    if (TargetMatches(target, clock_text_at(s))) return true;
  }
  return false;
}

}  // namespace tavrelon::shutdown
