#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrelon::timing {

struct ElapsedText {
  std::string readout;             // e.g. "00:30:00.4"
  std::optional<std::string> hms;  // e.g. "00:30:00"; none when its step failed
};

// The read-out text of an elapsed time in milliseconds, whose last digit is the hundreds
// of milliseconds of the tick reading, and the hours, minutes and seconds alone.
ElapsedText FormatElapsed(std::int32_t elapsed, std::int32_t tick_reading);

}  // namespace tavrelon::timing
