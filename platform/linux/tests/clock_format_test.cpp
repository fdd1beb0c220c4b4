#include "platform/linux/linux_clock_format.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/form_rules.h"
#include "platform/linux/tests/truetype.h"
#include "platform/owned.h"
#include "ui/layout.h"

// The C library (2.36) leaks the list it makes of LOCPATH at each newlocale: not this code's,
// so the leak checker of the sanitizer build passes over it. A pattern matches anywhere in
// the frame's name: the C library's debugging symbols name it __argz_add_sep, its own
// symbol table argz_add_sep, and a machine may have either.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace platform::linux_desktop {
namespace {

TimePieces pieces(std::string time_format, std::string twelve_hour_format = "", std::string am = "AM",
                  std::string pm = "PM") {
  return {std::move(time_format), std::move(twelve_hour_format), std::move(am), std::move(pm)};
}

// The form that a locale's pieces give, in strftime's conversions.
TEST(ClockFormat, DerivedFromTheLocalesPieces) {
  const std::string long_text(200, 'x');
  const struct {
    TimePieces pieces;
    std::string format;
    const char* why;
  } cases[] = {
      {pieces("%r", "%I:%M:%S %p"), "%I:%M:%S %p", "%r is the 12-hour format"},
      {pieces("%r", ""), "%I:%M:%S %p", "an empty 12-hour format is the C library's own"},
      {pieces("%T"), "%H:%M:%S", "%T written out"},
      {pieces("%R"), "%H:%M:%S", "%R lacks the seconds"},
      {pieces("%I:%M:%S %p %Z", "%I:%M:%S %p %Z", "", ""), "%H:%M:%S", "no designators: 24 hours, no zone"},
      {pieces("%r", "", "", ""), "%H:%M:%S", "%r without designators"},
      {pieces("%l:%M:%S %p", "", " ", " "), "%k:%M:%S", "blank designators are none"},
      {pieces("%I:%M:%S %p", "", "X", "X"), "%H:%M:%S", "designators that are alike are none"},
      {pieces("%OH:%OM:%OS"), "%H:%M:%S", "native digits: ASCII ones"},
      {pieces("%EH:%EM:%ES"), "%H:%M:%S", "era forms too"},
      {pieces("kl. %H.%M %z"), "kl. %H.%M.%S", "seconds after the minutes, with their separator"},
      {pieces("%H時%M分"), "%H時%M分:%S", "a mark between hours and minutes is no separator"},
      {pieces("%Z %I:%M:%S %p", "", "ص", "م"), "%H:%M:%S", "designators the face cannot draw"},
      {pieces("%p %I時%M分%S秒 %Z", "%p %I:%M:%S", "上午", "下午"), "%p %I:%M:%S", "the locale's 12-hour format"},
      {pieces("%I:%M %p", "%I:%M %p"), "%I:%M:%S %p", "a 12-hour format without seconds"},
      {pieces("%I:%M:%S.%p %Z", "", "PD", "MD"), "%I:%M:%S.%p", "the designator's own separator"},
      {pieces("%p%I.%M.%S %Z", "", "ఉ.", "సా."), "%H.%M.%S", "a designator joined to the hours goes"},
      {pieces("%l:%M:%S\u1361%p", "", "ጽባሕ", "ምሴት"), "%k:%M:%S", "an Ethiopic word space goes with it"},
      {pieces("%OH:%OM:%OS %p", "", "ပွ", "ဝၢ"), "%H:%M:%S", "24 hours keep no designator that cannot be drawn"},
      {pieces("%H:%M:%S %p"), "%H:%M:%S %p", "24 hours keep one that can"},
      {pieces("%a %d %H%%%M:%S"), "%H%%%M:%S", "dates go, a percent sign stays"},
      {pieces("%-I:%M:%S %^p"), "%-I:%M:%S %^p", "flags stay"},
      {pieces(""), "%H:%M:%S", "no format"},
      {pieces("%M:%S"), "%H:%M:%S", "no hours"},
      {pieces(long_text + " %T"), long_text + " %H:%M:%S", "a long format"},
  };
  for (const auto& c : cases) EXPECT_EQ(clock_format(c.pieces), c.format) << c.why;
}

TEST(ClockText, WritesEachConversionAsTheCLibraryWould) {
  const TimePieces p = pieces("", "", "AM", "PM");
  const struct {
    const char* format;
    int h, m, s;
    const char* text;
  } cases[] = {
      {"%H:%M:%S", 0, 5, 9, "00:05:09"},
      {"%k:%M:%S", 7, 5, 9, " 7:05:09"},
      {"%I:%M:%S %p", 0, 0, 0, "12:00:00 AM"},
      {"%I:%M:%S %p", 12, 0, 0, "12:00:00 PM"},
      {"%l:%M:%S %P", 13, 30, 5, " 1:30:05 pm"},
      {"%-I:%M:%S %#p", 23, 59, 59, "11:59:59 pm"},
      {"%_H|%0k|%3S", 9, 0, 4, " 9|09|004"},
      {"%H%%%M", 1, 2, 3, "01%02"},
      {"%99999999999S", 0, 0, 1, "00000000000000000000000000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(clock_text(c.format, p, c.h, c.m, c.s), c.text) << c.format;
}

// The character list that the derivation trusts is the face's.
TEST(ReadoutFace, ItsCharactersAreThoseOfTheDigitalFace) {
  const testing::TrueTypeFace face(TAVRELON_DIGITAL_FACE);
  std::u32string mapped;
  for (const auto& [c, glyph] : face.characters()) mapped += c;
  std::u32string listed(kReadoutFaceCharacters);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(mapped, listed);
  EXPECT_TRUE(readout_face_draws("12:34:56 PM 下午"));
  EXPECT_FALSE(readout_face_draws("م"));
  EXPECT_FALSE(readout_face_draws("\xff"));
}

struct LocaleRow {
  std::string name, at_0130, at_1330;
};

std::vector<LocaleRow> locale_rows() {
  std::ifstream in(TAVRELON_CLOCK_LOCALES);
  std::vector<LocaleRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    if (fields.size() >= 3) rows.push_back({fields[0], fields[1], fields[2]});
  }
  return rows;
}

// The clock text in real locales, compiled by the build into its own tree (LOCPATH): the
// text of the table at 01:30 and 13:30; seconds; a 12-hour clock only with its designators,
// so that 01:30 and 13:30 differ; and every hour of the day in ASCII digits, fitting the
// clock box in the digital face as the read-out draws it.
TEST(ClockText, InEachLocaleOfTheTable) {
  const std::vector<LocaleRow> rows = locale_rows();
  ASSERT_GE(rows.size(), 25u) << TAVRELON_CLOCK_LOCALES;
  const testing::TrueTypeFace face(TAVRELON_DIGITAL_FACE);
  const WindowLayout& layout = tavrelon::ui::FshutdownLayout();
  const ControlLayout* clock = nullptr;
  for (const ControlLayout& c : layout.controls) {
    if (c.name == "Pv1") clock = &c;
  }
  ASSERT_NE(clock, nullptr);
  constexpr float kTwipsPerPixel = 15;
  const int box = pixels(clock->width, kTwipsPerPixel);
  const int em = static_cast<int>(std::lround(points_to_pixels(clock->font.size_pt, kTwipsPerPixel)));
  // Bold is drawn by thickening the outline: a pixel of room.
  const int room = clock->font.weight >= 600 ? box - 1 : box;
  for (const LocaleRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Owned<locale_t, freelocale> locale(newlocale(LC_ALL_MASK, row.name.c_str(), nullptr));
    ASSERT_TRUE(locale) << "the build compiles the table's locales into LOCPATH";
    const TimePieces p = time_pieces_of(locale.get());
    const std::string format = clock_format(p);
    EXPECT_EQ(clock_text(format, p, 1, 30, 0), row.at_0130);
    EXPECT_EQ(clock_text(format, p, 13, 30, 0), row.at_1330);
    EXPECT_NE(row.at_0130, row.at_1330);
    EXPECT_NE(clock_text(format, p, 13, 30, 7), row.at_1330) << "the seconds show";
    const bool twelve_hour = format.find("%I") != std::string::npos || format.find("%l") != std::string::npos;
    EXPECT_EQ(twelve_hour, format.find("%p") != std::string::npos || format.find("%P") != std::string::npos) << format;
    for (int hour = 0; hour < 24; ++hour) {
      const std::string text = clock_text(format, p, hour, 58, 59);
      const std::string hours = std::to_string(twelve_hour ? (hour % 12 == 0 ? 12 : hour % 12) : hour);
      EXPECT_NE(text.find(hours), std::string::npos) << text << ": the hours in ASCII digits";
      EXPECT_NE(text.find("58"), std::string::npos) << text;
      EXPECT_NE(text.find("59"), std::string::npos) << text;
      EXPECT_LE(face.width(text, em), room) << text;
    }
  }
}

}  // namespace
}  // namespace platform::linux_desktop
