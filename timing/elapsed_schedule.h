#pragma once

// The elapsed times of frames drawn ahead, by tick: the shutdown check takes each one as
// its tick comes, so that it compares the elapsed time that the screen shows then.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/frame_timeline.h"

namespace tavrelon::timing {

struct ShownElapsed {
  std::string hms;  // as ElapsedHms holds it
  std::int32_t seconds = 0;
};

using ElapsedSchedule = platform::FrameTimeline<ShownElapsed>;
// Room for two batches of frames ahead.
inline constexpr std::size_t kScheduleRoom = 24;

}  // namespace tavrelon::timing
