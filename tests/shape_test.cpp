/*
 * Checks the rounded region given to the main window: its size at several screen scales, the order
 * of the calls that build it, and the window left when there is no region. The tests start the
 * program and read back the region or the recorded calls; one also calls ui::MakeRegion directly
 * to vary scale and shift.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_test.h"
#include "ui/shape.h"

namespace tavrelon::testing {
namespace {

using headless::RoundRect;

struct ShapeCase {
  // 15 twips per pixel is 96 dpi, scale 1; other values scale by 15 over the value. At 12 the
  // factor is 1.25: 241 by 107 becomes 301.25 by 133.75, rounded to 301 by 134, and the corners
  // grow from 16 by 24 to 20 by 30.
  float twips_per_pixel;
  RoundRect expected;
};

class ShowVideoTest : public ProgramTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShowVideoTest, RoundsTheWindowToTheSkinAtTheScreensScale) {
  const ShapeCase c = GetParam();
  headless::set_twips_per_pixel(c.twips_per_pixel, c.twips_per_pixel);
  start();
  EXPECT_EQ(model().skin.SkinWidth, 241);
  EXPECT_EQ(model().skin.SkinHeight, 107);
  EXPECT_EQ(headless::region(main_window()), std::vector<RoundRect>{c.expected});
  EXPECT_EQ(headless::live_regions(), 0) << "the work regions are deleted, the window owns its region";
}

INSTANTIATE_TEST_SUITE_P(Screens, ShowVideoTest,
                         ::testing::Values(ShapeCase{15, {0, 0, 241, 107, 16, 24}},
                                           ShapeCase{12, {0, 0, 301, 134, 20, 30}},
                                           ShapeCase{10, {0, 0, 362, 160, 24, 36}},  // 361.5, 160.5 to even
                                           ShapeCase{7.5f, {0, 0, 482, 214, 32, 48}}));

TEST_F(ShowVideoTest, BuildsTheRegionInTheOrderOfItsSteps) {
  start();
  const std::string hwnd = std::to_string(main_window().hwnd());
  std::vector<std::string> steps;
  for (const std::string& call : headless::calls()) {
    if (call.find("Rgn(") != std::string::npos || call.rfind("DeleteObject", 0) == 0 ||
        call.rfind("SetWindowPos", 0) == 0) {
      steps.push_back(call.substr(0, call.find('(')));
    }
  }
  // The first SetWindowRgn takes any old shape off, the second sets the new one. Three regions are
  // created but two deleted, as the system owns a region once SetWindowRgn has taken it.
  const std::vector<std::string> expected{"SetWindowPos",       "CreateRectRgn", "CreateRectRgn", "SetWindowRgn",
                                          "CreateRoundRectRgn", "CombineRgn",    "CombineRgn",    "DeleteObject",
                                          "DeleteObject",       "SetWindowRgn",  "SetWindowPos"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(headless::calls_named("SetWindowRgn").front(), "SetWindowRgn(" + hwnd + ",0,-1)");
  // -1 is HWND_TOPMOST, and flags 3 keep size and position, so the zeros have no effect.
  EXPECT_EQ(headless::calls_named("SetWindowPos").back(), "SetWindowPos(" + hwnd + ",-1,0,0,0,0,3)");
}

TEST_F(ShowVideoTest, ScalesAndShiftsTheRectangleButNotTheCornerOffsets) {
  start();
  headless::clear_calls();
  // The right edge is 241 * 2 + 5 = 487 and the bottom 107 * 1 + 3 = 110, while the corners are 16
  // * 2 and 24 * 1 without the shift.
  ui::MakeRegion(f(), model().skin, 2, 1, 5, 3);
  EXPECT_EQ(headless::calls_named("CreateRoundRectRgn"),
            std::vector<std::string>{"CreateRoundRectRgn(5,3,487,110,32,24)"});
}

TEST_F(ShowVideoTest, AFailedRegionLeavesAPlainTopmostWindow) {
  // Zero twips per pixel give no usable scale, and start() must still bring the window up.
  headless::set_twips_per_pixel(0, 0);
  start();
  EXPECT_EQ(headless::region(main_window()), std::nullopt);
  EXPECT_TRUE(headless::calls_named("CreateRoundRectRgn").empty());
  EXPECT_TRUE(headless::topmost(main_window()));
  EXPECT_TRUE(headless::visible(main_window()));
}

}  // namespace
}  // namespace tavrelon::testing
