#include "timing/elapsed_format.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/convert.h"
#include "platform/guarded.h"

namespace tavrelon::timing {

namespace {

// One part of the read-out: the decimal text, with one "0" in front of any value below 10
// (negative values too). Written into `out`, which has room for any 64-bit value.
char* put_part(char* out, std::int64_t value) {
  if (value < 10) *out++ = '0';
  return std::to_chars(out, out + 20, value).ptr;
}

std::string part_text(std::int64_t value) {
  char text[24];
  return std::string(text, put_part(text, value));
}

}  // namespace

// The parts written into one buffer, not a string each: every frame drawn is formatted.
ElapsedText FormatElapsed(std::int32_t elapsed, std::int32_t tick_reading) {
  using platform::guarded;
  std::optional<char> digit;
  std::int32_t seconds = 0;
  std::int32_t remainder = 0;
  std::optional<std::int64_t> hours;
  std::optional<std::int64_t> minutes;
  std::optional<std::int64_t> secs;
  ElapsedText out;
  guarded("FormatElapsed: fast digit", [&] {
    char reading[12];
    const char* const end = std::to_chars(reading, reading + sizeof reading, tick_reading).ptr;
    const auto size = static_cast<std::size_t>(end - reading);
    digit = reading[size < 3 ? 0 : size - 3];
  });
  guarded("FormatElapsed: seconds", [&] { seconds = platform::round_to<std::int32_t>(elapsed / 1000.0); });
  guarded("FormatElapsed: hours", [&] { hours = static_cast<std::int64_t>(std::floor(seconds / 3600.0)); });
  guarded("FormatElapsed: minutes", [&] {
    remainder = seconds % 3600;
    minutes = static_cast<std::int64_t>(std::floor(remainder / 60.0));
  });
  guarded("FormatElapsed: seconds part", [&] { secs = remainder % 60; });
  // A part whose step failed is left out, its colon kept.
  char text[72];
  char* end = text;
  const std::optional<std::int64_t>* const parts[] = {&hours, &minutes, &secs};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) *end++ = ':';
    if (*parts[i]) end = put_part(end, **parts[i]);
  }
  guarded("FormatElapsed: read-out", [&] {
    out.readout.reserve(static_cast<std::size_t>(end - text) + 2);
    out.readout.assign(text, end);
    out.readout.push_back('.');
    if (digit) out.readout.push_back(*digit);
  });
  guarded("FormatElapsed: hours, minutes and seconds", [&] { out.hms = std::string(text, end); });
  out.seconds = seconds;
  return out;
}

std::string HmsOf(std::int32_t seconds) {
  const std::int32_t remainder = seconds % 3600;
  return part_text(seconds / 3600) + ":" + part_text(remainder / 60) + ":" + part_text(remainder % 60);
}

}  // namespace tavrelon::timing
