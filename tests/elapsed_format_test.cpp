/*
 * Checks how FormatElapsed builds its read-out: one table varies the elapsed milliseconds under a
 * fixed tick, the other the tick under a fixed time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "timing/elapsed_format.h"

namespace tavrelon::testing {
namespace {

struct Case {
  std::int32_t elapsed;
  const char* text;
};

class FormatElapsedTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatElapsedTest, RoundsHalvesToEvenAndPadsEveryPartBelowTen) {
  const Case c = GetParam();
  const timing::ElapsedText text = timing::FormatElapsed(c.elapsed, 1234567);  // fast digit 5
  EXPECT_EQ(text.readout, c.text);
  EXPECT_EQ(text.hms, text.readout.substr(0, text.readout.size() - 2));
}

// Halves go to the even second: 2500 stays at 2, 3500 becomes 4. Below zero, hours and minutes
// round down, so -1000 gives -1 in every part, with the padding zero before the sign.
INSTANTIATE_TEST_SUITE_P(Table, FormatElapsedTest,
                         ::testing::Values(Case{0, "00:00:00.5"}, Case{500, "00:00:00.5"}, Case{501, "00:00:01.5"},
                                           Case{1500, "00:00:02.5"}, Case{2500, "00:00:02.5"}, Case{3500, "00:00:04.5"},
                                           Case{59500, "00:01:00.5"}, Case{3599500, "01:00:00.5"},
                                           Case{359999499, "99:59:59.5"}, Case{360000000, "100:00:00.5"},
                                           Case{2147483647, "596:31:24.5"}, Case{-2147483647 - 1, "0-597:0-32:0-24.5"},
                                           Case{-500, "00:00:00.5"}, Case{-1000, "0-1:0-1:0-1.5"}));

// The digit is the first of the last three characters of the tick's signed decimal text: 1234567
// ends in 567 and gives 5; 4294967295 reads as -1 and gives the minus sign.
TEST(FormatElapsedDigit, FollowsTheSignedTickReading) {
  const struct {
    std::uint32_t tick;
    const char* digit;
  } cases[] = {{42, "4"}, {7, "7"}, {1234567, "5"}, {2147483648u, "6"}, {4294967295u, "-"}};
  for (const auto& c : cases) {
    const timing::ElapsedText text = timing::FormatElapsed(61000, static_cast<std::int32_t>(c.tick));
    EXPECT_EQ(text.readout, std::string("00:01:01.") + c.digit) << c.tick;
    EXPECT_EQ(text.hms, "00:01:01");
  }
}

}  // namespace
}  // namespace tavrelon::testing
