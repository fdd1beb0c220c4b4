// The tick counter, the wall clock and the time of day in the user's format.

#include "platform/win32/win32_system_api.h"

#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

std::uint32_t GetTickCount() { return ::GetTickCount(); }

namespace {

// 100-nanosecond intervals between 1601-01-01, where file times count from, and 1970-01-01.
constexpr std::int64_t kEpochInFileTime = 116'444'736'000'000'000;
constexpr std::int64_t kFileTimePerSecond = 10'000'000;

// In the user's format, taken as Unicode: the user's locale may use another code page
// than the system's, and the target box holds Unicode too.
std::string time_format(const SYSTEMTIME* time) {
  wchar_t text[128] = {};
  const int length = ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, time, nullptr, text, 128);
  // The length counts the closing zero.
  return length > 1 ? win32::utf8(std::wstring_view(text, static_cast<std::size_t>(length - 1))) : std::string();
}

}  // namespace

// The system's calls convert in the zone that the system has at the moment of the call.
void follow_time_zone() {}
// Every tick draws its own clock, and the check timer fires every 800 ms reading the clock.
void on_clock_change(std::function<void()> changed) { (void)changed; }

std::string time_of_day_text() { return time_format(nullptr); }

std::int64_t wall_clock_second() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - kEpochInFileTime) / kFileTimePerSecond;
}

std::int64_t wall_clock_milliseconds() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - kEpochInFileTime) / (kFileTimePerSecond / 1000);
}

std::string time_of_day_text_at(std::int64_t second) {
  const auto ticks = static_cast<std::uint64_t>(second * kFileTimePerSecond + kEpochInFileTime);
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&utc, &universal) || !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return time_of_day_text();
  }
  return time_format(&local);
}

}  // namespace platform
