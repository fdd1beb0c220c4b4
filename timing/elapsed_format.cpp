#include "timing/elapsed_format.h"

#include <cmath>

#include "platform/convert.h"
#include "platform/guarded.h"

namespace tavrelon::timing {

namespace {

// One part of the read-out: the decimal text, with one "0" in front of any value below 10
// (negative values too).
std::string part_text(std::int64_t value) {
  std::string text = std::to_string(value);
  if (value < 10) text.insert(0, "0");
  return text;
}

}  // namespace

ElapsedText FormatElapsed(std::int32_t elapsed, std::int32_t tick_reading) {
  using platform::guarded;
  std::string digit;
  std::int32_t seconds = 0;
  std::int32_t remainder = 0;
  std::string hours;
  std::string minutes;
  std::string secs;
  ElapsedText out;
  guarded("FormatElapsed: fast digit", [&] {
    const std::string reading = std::to_string(tick_reading);
    digit = reading.substr(reading.size() < 3 ? 0 : reading.size() - 3, 1);
  });
  guarded("FormatElapsed: seconds", [&] { seconds = platform::round_to<std::int32_t>(elapsed / 1000.0); });
  guarded("FormatElapsed: hours", [&] { hours = part_text(static_cast<std::int64_t>(std::floor(seconds / 3600.0))); });
  guarded("FormatElapsed: minutes", [&] {
    remainder = seconds % 3600;
    minutes = part_text(static_cast<std::int64_t>(std::floor(remainder / 60.0)));
  });
  guarded("FormatElapsed: seconds part", [&] { secs = part_text(remainder % 60); });
  guarded("FormatElapsed: read-out", [&] { out.readout = hours + ":" + minutes + ":" + secs + "." + digit; });
  guarded("FormatElapsed: hours, minutes and seconds", [&] { out.hms = hours + ":" + minutes + ":" + secs; });
  out.seconds = seconds;
  return out;
}

std::string HmsOf(std::int32_t seconds) {
  const std::int32_t remainder = seconds % 3600;
  return part_text(seconds / 3600) + ":" + part_text(remainder / 60) + ":" + part_text(remainder % 60);
}

}  // namespace tavrelon::timing
