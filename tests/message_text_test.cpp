/*
 * Checks how message_as_shown wraps a text to kMessageColumns characters, keeps at most
 * kMessageLines lines and marks a cut with an ellipsis. One test compares exact results around the
 * limits, the other bounds the result for very long inputs.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/message_text.h"

namespace platform {
namespace {

std::string repeated(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

const std::string kEllipsis = "\xE2\x80\xA6";

TEST(MessageAsShown, FitsAWindowAndSaysWhereTheTextGoesOn) {
  const std::string line(kMessageColumns, 'x');
  // The last line has no newline, so this fills the window exactly and one more character already
  // overflows it.
  const std::string twenty_lines = repeated(line + "\n", kMessageLines - 1) + line;
  // In the row of 30 words the break falls after word 20, 99 characters in: the blank there turns
  // into the newline, while the one ending the text stays.
  const struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"a short text as it is", "Access denied for alice@example.com & bob",
       "Access denied for alice@example.com & bob"},
      {"its own lines kept", "a\nb\n", "a\nb\n"},
      {"a full line as it is", line, line},
      {"a longer line broken at its last blank", repeated("word ", 30),
       repeated("word ", 19) + "word\n" + repeated("word ", 9) + "word "},
      {"a line without blanks broken at the limit", line + "yz", line + "\nyz"},
      {"characters counted, not bytes", repeated("\xE6\x97\xB6", kMessageColumns + 1),
       repeated("\xE6\x97\xB6", kMessageColumns) + "\n\xE6\x97\xB6"},
      {"as many lines as fit", twenty_lines, twenty_lines},
      {"one line more: cut, with an ellipsis", twenty_lines + "\nmore", twenty_lines + kEllipsis},
      {"a long line beyond them: cut", twenty_lines + "y", twenty_lines + kEllipsis},
  };
  for (const auto& c : cases) EXPECT_EQ(message_as_shown(c.text), c.shown) << c.what;
}

TEST(MessageAsShown, ATextOfAnyLengthShowsAWindowsWorth) {
  for (const std::string& text :
       {std::string(300'000, 'x'), repeated("x\n", 300'000), repeated("denied ", 100'000), std::string()}) {
    const std::string shown = message_as_shown(text);
    // Each line counts its columns plus a newline; bytes can stand for characters because the
    // inputs are ASCII.
    EXPECT_LE(shown.size(), kMessageLines * (kMessageColumns + 1) + kEllipsis.size()) << text.size();
    EXPECT_EQ(shown.ends_with(kEllipsis), !text.empty()) << text.size();
  }
}

}  // namespace
}  // namespace platform
