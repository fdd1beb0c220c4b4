#include "timing/elapsed_format.h"

#include <cmath>

#include "platform/convert.h"
#include "platform/guarded.h"
#include "platform/os.h"

namespace tavrelon::timing {

std::string ElapsedHms;

namespace {

// One part of the read-out: the decimal text, with one "0" in front of any value below 10
// (negative values too).
std::string part_text(std::int64_t value) {
  std::string text = std::to_string(value);
  if (value < 10) text.insert(0, "0");
  return text;
}

}  // namespace

std::string FormatElapsed(std::int32_t elapsed) {
  using platform::guarded;
  std::string digit;
  std::int32_t seconds = 0;
  std::int32_t remainder = 0;
  std::string hours;
  std::string minutes;
  std::string secs;
  std::string result;
  guarded([&] {
    // The fast digit is the hundreds of milliseconds of the tick counter itself.
    const std::string reading = std::to_string(static_cast<std::int32_t>(platform::GetTickCount()));
    digit = reading.substr(reading.size() < 3 ? 0 : reading.size() - 3, 1);
  });
  guarded([&] { seconds = platform::round_to<std::int32_t>(elapsed / 1000.0); });
  guarded([&] { hours = part_text(static_cast<std::int64_t>(std::floor(seconds / 3600.0))); });
  guarded([&] {
    remainder = seconds % 3600;
    minutes = part_text(static_cast<std::int64_t>(std::floor(remainder / 60.0)));
  });
  guarded([&] { secs = part_text(remainder % 60); });
  guarded([&] { result = hours + ":" + minutes + ":" + secs + "." + digit; });
  guarded([&] { ElapsedHms = hours + ":" + minutes + ":" + secs; });
  return result;
}

}  // namespace tavrelon::timing
