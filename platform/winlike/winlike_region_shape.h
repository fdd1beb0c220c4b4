#pragma once

// Regions as the system builds them, held as lists of rectangles in bands: sorted by top,
// then by left, no two overlapping, every rectangle including its left and top edge and
// excluding its right and bottom edge.

#include <vector>

#include "platform/types.h"

namespace platform::winlike {

using Region = std::vector<Rect>;

Region rect_region(int left, int top, int right, int bottom);
// The pixels of the system's rounded rectangle: it leaves out the rectangle's last column
// and row, and cuts each corner along an ellipse of the given width and height.
Region round_rect_region(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height);
Region region_union(const Region& first, const Region& second);
// The pixels of the rectangle 0, 0, width, height that the region leaves out.
Region region_outside(const Region& region, int width, int height);

}  // namespace platform::winlike
