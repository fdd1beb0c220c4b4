#pragma once

#include <cstdint>
#include <string>

namespace tavrelon::timing {

// The last elapsed time as hours, minutes and seconds, e.g. "00:30:00"; empty until the
// first display tick. The shutdown check compares the target with it.
extern std::string ElapsedHms;

// The read-out text of an elapsed time in milliseconds, e.g. "00:30:00.4", whose last
// digit follows the system's tick counter. Replaces ElapsedHms.
std::string FormatElapsed(std::int32_t elapsed);

}  // namespace tavrelon::timing
