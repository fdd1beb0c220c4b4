#pragma once

// The clock text of the Linux desktop: a time of day that a user can read in the clock
// read-out and type as a target, written after the locale's own time format.
//
// The locale's %X is often no such text: some write the time zone, native digits, no
// seconds, or a 12-hour clock with empty AM/PM designators, so that 01:30 and 13:30 read
// alike. The format is derived from the pieces of the locale's LC_TIME data instead:
//   - the time format (T_FMT) for its order and separators, or, for a 12-hour clock, the
//     locale's 12-hour format (T_FMT_AMPM) when it has hours, minutes, seconds and AM/PM;
//   - ASCII digits (the O and E modifiers dropped), hours, minutes and seconds, with the
//     separator of hours and minutes before the seconds where the locale leaves them out;
//   - no time zone (the zone's conversion and the separator that joins it go);
//   - the designators (AM_STR, PM_STR) where the hours are on a 12-hour clock. Where the
//     locale has none, or the read-out's face cannot draw them (a row of blocks, alike at
//     01:30 and 13:30 and wider than the box), the clock is a 24-hour one.

#include <locale.h>

#include <string>
#include <string_view>

namespace platform::linux_desktop {

// What the derivation reads of a locale's LC_TIME, as UTF-8.
struct TimePieces {
  std::string time_format;         // T_FMT, as %X writes the time
  std::string twelve_hour_format;  // T_FMT_AMPM, as %r writes it
  std::string am;                  // AM_STR
  std::string pm;                  // PM_STR
};

// The characters of the read-out's digital face (ui/font/digital.ttf); it draws any other
// as a block.
inline constexpr std::u32string_view kReadoutFaceCharacters =
    U" -.0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz上下午时時分秒";

// Whether the read-out's face draws every character of a UTF-8 text.
bool readout_face_draws(std::string_view utf8);

// The format of the clock text, in strftime's conversions: %H %k %I %l %M %S %p %P, with
// their flags, and literal text ("%%" for "%"). Never empty.
std::string clock_format(const TimePieces& pieces);

// The clock text at a time of day (hour 0 to 23), written in a format from clock_format.
std::string clock_text(std::string_view format, const TimePieces& pieces, int hour, int minute, int second);

// The pieces of a locale's LC_TIME data, converted from the locale's character set.
TimePieces time_pieces_of(locale_t locale);

}  // namespace platform::linux_desktop
