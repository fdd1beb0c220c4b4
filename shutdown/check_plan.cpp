/*
 * Replays the shutdown checks that fell due while the program slept, and converts ticks to
 * wall-clock seconds from the latest wake-up.
 */
#include "shutdown/check_plan.h"

#include "platform/types.h"

namespace tavrelon::shutdown {

std::int64_t WallSecondAt(const CheckPlan& plan, std::uint32_t tick) {
  const std::int64_t ms = plan.wall_ms + platform::ticks_after(tick, plan.awake_at);
  // Rounds down below zero too, where plain division would round towards zero: -1 ms gives second
  // -1, and -1001 ms gives -2.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::optional<std::uint32_t> RunChecks(CheckPlan& plan, CheckState& seen, std::uint32_t through,
                                       const std::function<CheckSight(std::uint32_t)>& sight_at,
                                       const std::function<std::string(std::int32_t)>& hms_of,
                                       const std::function<std::string(std::int64_t)>& clock_text_at) {
  while (platform::ticks_after(through, plan.due) >= 0) {
    const std::uint32_t moment = plan.due;
    // Moved on before the check, so a moment that reaches the target is not run again. From due
    // 1000 through 2700, checks at 1000, 1800 and 2600 leave due at 3400.
    plan.due += kCheckIntervalMs;
    if (CheckReaches(plan.target, plan.mode, seen, sight_at(moment), hms_of, clock_text_at)) return moment;
  }
  return std::nullopt;
}

}  // namespace tavrelon::shutdown
