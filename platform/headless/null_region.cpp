// Regions, kept as the rounded rectangles they are made of.

#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;
using headless::record;

Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
  const Hrgn handle = machine().next_object++;
  record("CreateRectRgn", left, top, right, bottom);
  // The entry is made even for an empty rectangle, so CreateRectRgn(0, 0, 0, 0) gives a valid
  // handle to an empty region, fit as a destination for CombineRgn.
  auto& region = machine().regions[handle];
  if (right > left && bottom > top) region.push_back({left, top, right, bottom, 0, 0});
  return handle;
}

Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  const Hrgn handle = machine().next_object++;
  record("CreateRoundRectRgn", left, top, right, bottom, ellipse_width, ellipse_height);
  machine().regions[handle] = {{left, top, right, bottom, ellipse_width, ellipse_height}};
  return handle;
}

int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode) {
  record("CombineRgn", destination, source1, source2, mode);
  auto& regions = machine().regions;
  // The destination must exist beforehand, as its old content is replaced; 0 reports failure and
  // leaves it unchanged.
  if (!regions.contains(destination) || !regions.contains(source1)) return 0;
  // Working on a copy lets the destination be one of the sources too.
  std::vector<headless::RoundRect> result = regions[source1];
  if (mode == RGN_OR) {
    if (!regions.contains(source2)) return 0;
    const auto& second = regions[source2];
    // The union is both lists joined; overlapping shapes stay separate entries.
    result.insert(result.end(), second.begin(), second.end());
  } else if (mode != RGN_COPY) {
    return 0;
  }
  regions[destination] = std::move(result);
  return regions[destination].empty() ? 1 : 2;  // NULLREGION or SIMPLEREGION
}

bool DeleteObject(Hrgn object) {
  record("DeleteObject", object);
  // False for an unknown handle, including one that SetWindowRgn has taken over.
  return machine().regions.erase(object) == 1;
}

}  // namespace platform
