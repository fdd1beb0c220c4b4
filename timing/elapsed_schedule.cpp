/*
 * Keeps a fixed-size list of elapsed times sorted by tick, earliest first, with no tick held
 * twice. Schedule keeps that order as it inserts; TakeDue and DropAfter rely on it to find a
 * single cut point, the first entry later than the given tick. Only the first count entries are
 * live.
 */
#include "timing/elapsed_schedule.h"

#include <algorithm>
#include <utility>

#include "platform/types.h"

namespace tavrelon::timing {

namespace {

bool later(std::uint32_t tick, std::uint32_t reference) { return platform::ticks_after(tick, reference) > 0; }

// Removes entries[0..n), keeping the rest in order.
void remove_first(ElapsedSchedule& schedule, int n) {
  std::move(schedule.entries.begin() + n, schedule.entries.begin() + schedule.count, schedule.entries.begin());
  schedule.count -= n;
}

}  // namespace

void Schedule(ElapsedSchedule& schedule, ScheduledElapsed entry) {
  ScheduledElapsed* const begin = schedule.entries.data();
  ScheduledElapsed* const end = begin + schedule.count;
  ScheduledElapsed* at =
      std::find_if(begin, end, [&](const ScheduledElapsed& e) { return !later(entry.tick, e.tick); });
  if (at != end && at->tick == entry.tick) {
    *at = std::move(entry);
    return;
  }
  // At the room's limit the earliest entry gives way: with the 24 ticks 100 to 2400 held, adding
  // 2450 drops 100. The insertion point then steps back with the entries that moved down.
  if (schedule.count == static_cast<int>(schedule.entries.size())) {
    if (at == begin) return;  // earlier than every entry of a full schedule
    remove_first(schedule, 1);
    --at;
  }
  std::move_backward(at, begin + schedule.count, begin + schedule.count + 1);
  *at = std::move(entry);
  ++schedule.count;
}

// Due entries before the latest one are discarded with it: from 100, 200 and 300, through 250
// returns 200 and leaves 300.
std::optional<ScheduledElapsed> TakeDue(ElapsedSchedule& schedule, std::uint32_t through) {
  ScheduledElapsed* const begin = schedule.entries.data();
  ScheduledElapsed* const due_end =
      std::find_if(begin, begin + schedule.count, [&](const ScheduledElapsed& e) { return later(e.tick, through); });
  const int due = static_cast<int>(due_end - begin);
  if (due == 0) return std::nullopt;
  std::optional<ScheduledElapsed> latest = std::move(begin[due - 1]);
  remove_first(schedule, due);
  return latest;
}

// An entry at exactly tick stays.
void DropAfter(ElapsedSchedule& schedule, std::uint32_t tick) {
  const ScheduledElapsed* const begin = schedule.entries.data();
  const ScheduledElapsed* const kept =
      std::find_if(begin, begin + schedule.count, [&](const ScheduledElapsed& e) { return later(e.tick, tick); });
  schedule.count = static_cast<int>(kept - begin);
}

}  // namespace tavrelon::timing
