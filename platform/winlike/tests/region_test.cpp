#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/winlike/winlike_region_shape.h"

namespace platform::winlike {
namespace {

// The inset of each row from the left edge, top row first, checking that every row is a
// single span symmetric about the middle and that the rows are contiguous.
std::vector<int> row_insets(const Region& region, int left, int right) {
  std::vector<int> insets;
  int expected_top = region.empty() ? 0 : region.front().top;
  for (const Rect& r : region) {
    EXPECT_EQ(r.top, expected_top) << "rows are contiguous, one span each";
    EXPECT_EQ(r.left - left, right - r.right) << "the corners are mirrored";
    for (int y = r.top; y < r.bottom; ++y) insets.push_back(r.left - left);
    expected_top = r.bottom;
  }
  return insets;
}

std::vector<int> mirrored(std::vector<int> upper, int rows) {
  std::vector<int> all(static_cast<std::size_t>(rows), 0);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    all[i] = upper[i];
    all[all.size() - 1 - i] = upper[i];
  }
  return all;
}

struct RoundRectCase {
  int left, top, right, bottom, ellipse_width, ellipse_height;
  Rect box;                // what the region spans
  std::vector<int> upper;  // insets of the upper corner rows, top first
};

// Corner rows as the system's own CreateRoundRectRgn gives them, among them the window's
// region at 96, 120 and 144 dpi, an odd ellipse height, an ellipse taller than the
// rectangle, and ellipses too small to round anything.
const RoundRectCase kCases[] = {
    {0, 0, 241, 107, 16, 24, {0, 0, 240, 106}, {6, 4, 3, 2, 2, 1, 1, 1}},
    {0, 0, 301, 134, 20, 30, {0, 0, 300, 133}, {8, 6, 5, 4, 3, 2, 2, 1, 1, 1}},
    {0, 0, 362, 160, 24, 36, {0, 0, 361, 159}, {9, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1, 1}},
    {3, 0, 61, 55, 44, 15, {3, 0, 60, 54}, {14, 9, 6, 3, 2, 1}},
    {0, 0, 18, 20, 20, 64, {0, 0, 17, 19}, {6, 4, 3, 2, 1, 1}},
    {0, 0, 10, 10, 3, 3, {0, 0, 9, 9}, {1}},
    {0, 0, 10, 10, 1, 1, {0, 0, 9, 9}, {}},
};

TEST(RoundRectRegionTest, MatchesTheSystemsCornerRowsAndLeavesOutTheLastColumnAndRow) {
  for (const RoundRectCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.right << "x" << c.bottom << " " << c.ellipse_width << "x"
                                      << c.ellipse_height);
    const Region region = round_rect_region(c.left, c.top, c.right, c.bottom, c.ellipse_width, c.ellipse_height);
    ASSERT_FALSE(region.empty());
    EXPECT_EQ(region.front().top, c.box.top);
    EXPECT_EQ(region.back().bottom, c.box.bottom);
    const int rows = c.box.bottom - c.box.top;
    EXPECT_EQ(row_insets(region, c.box.left, c.box.right), mirrored(c.upper, rows));
  }
}

TEST(RoundRectRegionTest, EqualRowsMergeIntoBands) {
  // Five bands of corner rows above and below (rows of equal inset merge), one between.
  const Region region = round_rect_region(0, 0, 241, 107, 16, 24);
  EXPECT_EQ(region.size(), 2u * 5 + 1);
  EXPECT_EQ(region[5], (Rect{0, 8, 240, 98}));
}

TEST(RegionTest, RectanglesKeepAllTheirPixelsAndUnionsMerge) {
  EXPECT_EQ(rect_region(5, 6, 1, 2), (Region{{1, 2, 5, 6}}));
  EXPECT_TRUE(rect_region(0, 0, 0, 0).empty());
  EXPECT_EQ(region_union(rect_region(0, 0, 0, 0), round_rect_region(0, 0, 241, 107, 16, 24)),
            round_rect_region(0, 0, 241, 107, 16, 24));
  EXPECT_EQ(region_union(rect_region(0, 0, 10, 10), rect_region(5, 0, 20, 10)), (Region{{0, 0, 20, 10}}));
  EXPECT_EQ(region_union(rect_region(0, 0, 10, 10), rect_region(20, 5, 30, 10)),
            (Region{{0, 0, 10, 5}, {0, 5, 10, 10}, {20, 5, 30, 10}}));
}

// What the window's pixels outside its shape are: with the shape, they make up the whole
// window, and none of them lies in the shape.
TEST(RegionTest, OutsideIsTheRestOfTheWindow) {
  struct Case {
    Region shape;
    int width;
    int height;
  };
  const Case cases[] = {
      {{}, 20, 10},
      {rect_region(0, 0, 20, 10), 20, 10},
      {round_rect_region(0, 0, 241, 107, 16, 24), 241, 107},
      {region_union(rect_region(-5, -5, 8, 4), rect_region(12, 6, 40, 30)), 20, 10},  // beyond the window
  };
  for (const Case& c : cases) {
    const Region outside = region_outside(c.shape, c.width, c.height);
    int pixels = 0;
    for (const Rect& r : outside) {
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= c.width && r.bottom <= c.height);
      pixels += (r.right - r.left) * (r.bottom - r.top);
    }
    const Region whole = rect_region(0, 0, c.width, c.height);
    Region inside;
    for (const Rect& r : c.shape) {
      const Region clipped = rect_region(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, c.width),
                                         std::min(r.bottom, c.height));
      if (r.left < c.width && r.top < c.height && r.right > 0 && r.bottom > 0) inside = region_union(inside, clipped);
    }
    int inside_pixels = 0;
    for (const Rect& r : inside) inside_pixels += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(region_union(outside, inside), whole);
    EXPECT_EQ(pixels + inside_pixels, c.width * c.height) << "no pixel both inside and outside";
  }
  // The top-left corner: the first band of the shape, left of it.
  const Region round = round_rect_region(0, 0, 241, 107, 16, 24);
  EXPECT_EQ(region_outside(round, 241, 107).front(), (Rect{0, 0, round.front().left, round.front().bottom}));
}

}  // namespace
}  // namespace platform::winlike
