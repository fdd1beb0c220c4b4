#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrelon::timing {

struct ElapsedText {
  std::string readout;             // e.g. "00:30:00.4"
  std::optional<std::string> hms;  // e.g. "00:30:00"; none when its step failed
  std::int32_t seconds = 0;        // the whole seconds that hms shows
};

// The read-out text of an elapsed time in milliseconds, whose last digit is the hundreds
// of milliseconds of the tick reading, and the hours, minutes and seconds alone.
ElapsedText FormatElapsed(std::int32_t elapsed, std::int32_t tick_reading);

// The hours, minutes and seconds of a whole number of seconds (0 or more), exactly as
// FormatElapsed writes them.
std::string HmsOf(std::int32_t seconds);

}  // namespace tavrelon::timing
