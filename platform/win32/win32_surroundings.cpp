// What the program learns of its surroundings: its directory, the screen's scale and the
// time of day in the user's format.

#include "platform/win32/win32_system_api.h"

#include <string>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/forms.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_module_path.h"
#include "platform/win32/win32_screen.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

namespace win32 {

int screen_dpi_x() { return ::GetDeviceCaps(ScreenDc().get(), LOGPIXELSX); }

int screen_dpi_y() { return ::GetDeviceCaps(ScreenDc().get(), LOGPIXELSY); }

}  // namespace win32

std::string app_path() {
  std::wstring path = win32::module_file_name();
  const std::size_t slash = path.find_last_of(L'\\');
  path.resize(slash == std::wstring::npos ? 0 : slash);
  // A root keeps its separator: "C:\", not "C:".
  if (path.size() == 2 && path[1] == L':') path += L'\\';
  return win32::utf8(path);
}

float twips_per_pixel_x() { return twips_per_pixel_at(win32::screen_dpi_x()); }

float twips_per_pixel_y() { return twips_per_pixel_at(win32::screen_dpi_y()); }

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
