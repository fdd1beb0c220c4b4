#pragma once

// The elapsed times of frames drawn ahead, by tick: the shutdown check takes each one as
// its tick comes, so that it compares the elapsed time that the screen shows then.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrelon::timing {

struct ScheduledElapsed {
  std::uint32_t tick = 0;
  std::string hms;  // as ElapsedHms holds it
  std::int32_t seconds = 0;
};

// Room for two batches of frames ahead; held by value, it allocates nothing for its own.
struct ElapsedSchedule {
  std::array<ScheduledElapsed, 24> entries;
  int count = 0;  // entries[0..count) in tick order
};

// Adds an entry, in tick order; one for the same tick is replaced. When full, the earliest
// entry gives way.
void Schedule(ElapsedSchedule& schedule, ScheduledElapsed entry);
// Removes every entry whose tick is not after `through` and returns the latest of them.
std::optional<ScheduledElapsed> TakeDue(ElapsedSchedule& schedule, std::uint32_t through);
// Forgets every entry whose tick is after `tick`.
void DropAfter(ElapsedSchedule& schedule, std::uint32_t tick);

}  // namespace tavrelon::timing
