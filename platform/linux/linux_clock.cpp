// The tick counter, the wall clock, and the time of day as the user's LC_TIME locale writes
// it, in the form of linux_clock_format.h.

#include <locale.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/linux/linux_clock_format.h"
#include "platform/linux/linux_tick_count.h"
#include "platform/owned.h"

namespace platform {

namespace {

using linux_desktop::TimePieces;

struct UserClock {
  TimePieces pieces;
  std::string format;
};

// The user's clock, read once: the locale does not change while the program runs.
const UserClock& user_clock() {
  static const UserClock clock = [] {
    Owned<locale_t, freelocale> locale(newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", nullptr));
    if (!locale) locale.reset(newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", nullptr));
    TimePieces pieces = locale ? linux_desktop::time_pieces_of(locale.get()) : TimePieces{};
    std::string format = linux_desktop::clock_format(pieces);
    return UserClock{std::move(pieces), std::move(format)};
  }();
  return clock;
}

}  // namespace

std::uint32_t GetTickCount() { return linux_desktop::tick_count(linux_desktop::read_clock); }

std::int64_t wall_clock_second() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t wall_clock_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Formatted once a second: within one wall-clock second the text is the same, so the ten
// ticks of a second share it.
std::string time_of_day_text() {
  static std::optional<std::int64_t> formatted_second;
  static std::string text;
  const std::int64_t second = wall_clock_second();
  if (formatted_second != second) {
    text = time_of_day_text_at(second);
    formatted_second = second;
  }
  return text;
}

// UTF-8, compared with the target as it stands: the read-out draws what the code page lacks
// with the wide call, so nothing is lost to "?" on the way.
std::string time_of_day_text_at(std::int64_t second) {
  const UserClock& clock = user_clock();
  const auto when = static_cast<std::time_t>(second);
  std::tm local{};
  localtime_r(&when, &local);
  return linux_desktop::clock_text(clock.format, clock.pieces, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace platform
