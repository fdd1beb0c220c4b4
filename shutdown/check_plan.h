#pragma once

// The shutdown check where the read-outs are drawn ahead: the program does not wake every
// 800 ms for it, but runs the checks of the moments it slept through when it next wakes, as
// each would have seen them, and wakes only for a moment whose check can reach the target.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shutdown/trigger.h"

namespace tavrelon::shutdown {

inline constexpr std::uint32_t kCheckIntervalMs = 800;

struct CheckPlan {
  bool on = false;        // the check is planned rather than woken for every 800 ms
  std::uint32_t due = 0;  // the next moment at which the 800 ms timer would fire
  // The moment that the check timer is set to fire at: the first whose check reaches the target.
  std::optional<std::uint32_t> woken_for;
  // The check timer fires at other moments than every 800 ms: its interval is to be set back.
  bool interval_changed = false;
  // At the program's latest wake-up: the tick reading, the wall clock, and the target and mode
  // that every check moment since sees (any change of them wakes the program).
  std::uint32_t awake_at = 0;
  std::int64_t wall_ms = 0;
  std::string target;
  Mode mode = Mode::Elapsed;
};

// The wall-clock second at `tick`, measured from the latest wake-up.
std::int64_t WallSecondAt(const CheckPlan& plan, std::uint32_t tick);

// The checks of the moments plan.due, + 800, ... through `through`, with the plan's target
// and mode, each seeing what sight_at gives it (called in the moments' order): `seen` and
// plan.due move on past each. Stops at the first that reaches the target, and returns it.
std::optional<std::uint32_t> RunChecks(CheckPlan& plan, CheckState& seen, std::uint32_t through,
                                       const std::function<CheckSight(std::uint32_t)>& sight_at,
                                       const std::function<std::string(std::int32_t)>& hms_of,
                                       const std::function<std::string(std::int64_t)>& clock_text_at);

}  // namespace tavrelon::shutdown
