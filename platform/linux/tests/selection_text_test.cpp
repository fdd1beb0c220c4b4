/*
 * Checks selection_text, which turns the bytes of a selection in a given encoding into UTF-8. A
 * table covers the small cases, among them malformed sequences, zero bytes and line ends, and a
 * second test converts a megabyte. That one passes its result through again as UTF-8: only valid
 * text comes back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/linux_selection_text.h"

namespace platform::linux_desktop {
namespace {

struct Case {
  const char* what;
  std::string bytes;
  SelectionEncoding encoding;
  std::string text;
};

TEST(SelectionTextTest, EachEncodingGivesValidUtf8) {
  using enum SelectionEncoding;
  const Case cases[] = {
      {"Latin-1, every high byte its own character", "00:00:05\xE9", Latin1, "00:00:05\xC3\xA9"},
      {"Latin-1's last byte", "\xFF", Latin1, "\xC3\xBF"},
      {"UTF-8 as it is", "12:00 \xE6\x97\xB6 \xF0\x9F\x95\x9B", Utf8, "12:00 \xE6\x97\xB6 \xF0\x9F\x95\x9B"},
      {"a cut sequence at the end", "00:00:05\xE6\x97", Utf8, "00:00:05\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a Latin-1 byte in UTF-8", "caf\xE9!", Utf8, "caf\xEF\xBF\xBD!"},
      {"an overlong form", "\xC0\xAF", Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a surrogate", "\xED\xA0\x80", Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"ends at a zero byte", std::string("12:00\0:00", 9), Utf8, "12:00"},
      {"ends at a zero byte, Latin-1", std::string("\xE9\0\xE9", 3), Latin1, "\xC3\xA9"},
      {"CR LF becomes LF", "a\r\nb\rc", Latin1, "a\nb\rc"},
      {"nothing", "", Utf8, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(selection_text(c.bytes, c.encoding), c.text) << c.what;
}

TEST(SelectionTextTest, AMegabyteOfLatin1IsConvertedWhole) {
  std::string bytes;
  // The values run from 1 to 255 and start over, so no zero byte ends the text early, and 13 is
  // followed by 14, not 10.
  for (int i = 0; i < (1 << 20); ++i) bytes += static_cast<char>(i % 255 + 1);
  const std::string text = selection_text(bytes, SelectionEncoding::Latin1);
  EXPECT_EQ(selection_text(text, SelectionEncoding::Utf8), text);  // valid throughout
  std::size_t characters = 0;
  // Counts the bytes that begin a character: E9 becomes C3 A9, of which only C3 counts.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  EXPECT_EQ(characters, bytes.size());  // no CR comes before an LF here
}

}  // namespace
}  // namespace platform::linux_desktop
