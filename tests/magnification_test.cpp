#include <gtest/gtest.h>

#include <string>

#include "platform/form_rules.h"
#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

TEST(Magnification, TheDesktopsDotsPerInchGiveAWholeFactorFromOneAndAHalfOn) {
  const struct {
    const char* setting;
    int factor;
  } cases[] = {
      {"", 1},     {"96", 1},    {"100", 1},    {"120", 1},    {"141", 1}, {"143.9", 1}, {"144", 2},
      {"192", 2},  {" 192 ", 2}, {"191.5", 2},  {"1.92e2", 2}, {"239", 2}, {"240", 3},   {"288", 3},
      {"960", 10}, {"48", 1},    {"47.9", 1},   {"961", 1},    {"1e3", 1}, {"0.4", 1},   {"0", 1},
      {"-192", 1}, {"abc", 1},   {"192dpi", 1}, {"192,0", 1},  {"nan", 1}, {"inf", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::magnification_for_dpi_setting(c.setting), c.factor) << c.setting;
}

TEST(Magnification, APixelOfTheMagnifiedWindowIsOneOfTheProgramsPixels) {
  EXPECT_EQ(platform::magnified({1, 2, 241, 107}, 2), (platform::Rect{2, 4, 482, 214}));
  for (const auto& [pixel, program] : {std::pair{0, 0}, {1, 0}, {2, 1}, {481, 240}, {-1, -1}, {-2, -1}, {-3, -2}}) {
    EXPECT_EQ(platform::unmagnified(pixel, 2), program) << pixel;
  }
}

class MagnifiedTest : public ProgramTest {};

// At 192 dpi the window shows twice as large; the program lays it out as at 96 dpi, and
// each pixel of the magnified window takes the clicks of the program's pixel beneath.
TEST_F(MagnifiedTest, TheProgramSeesNinetySixDotsPerInchAndTheDoubledPixelsTakeTheClicks) {
  headless::set_desktop_dpi_setting("192");
  start();
  EXPECT_EQ(headless::calls_named("CreateRoundRectRgn"),
            (std::vector<std::string>{"CreateRoundRectRgn(0,0,241,107,16,24)"}));
  headless::click_at(main_window(), 2 * 29 + 1, 2 * 62);  // Label2, over the pointer
  EXPECT_EQ(f().mode_pointer.top(), 540);
  headless::click_at(main_window(), 2 * 230, 2 * 45 + 1);  // Image1
  EXPECT_EQ(headless::window_state(main_window()), 1);
  headless::clear_calls();
  headless::click_at(main_window(), 1, 1);             // cut away by the rounded corner
  headless::click_at(main_window(), 2 * 241, 2 * 50);  // beyond the shape
  EXPECT_EQ(headless::calls_named("SendMessageA").size(), 0u);
  headless::click_at(main_window(), 2 * 120, 2 * 20);  // the bare skin moves the window
  EXPECT_EQ(headless::calls_named("SendMessageA").size(), 1u);
  headless::click_at(main_window(), 2 * 231 + 1, 2 * 62 + 1);  // Image2
  EXPECT_TRUE(headless::ended());
}

}  // namespace
}  // namespace tavrelon::testing
