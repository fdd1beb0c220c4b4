// Regions, as rectangle lists with the system's pixel rules.

#include "platform/os.h"
#include "platform/x11/region_store.h"

namespace platform {

namespace {

constexpr int kError = 0;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

// The count of rectangles decides the kind: none is a null region, one is simple, two or more are
// complex.
int kind_of(const x11::Region& region) {
  if (region.empty()) return kNullRegion;
  return region.size() == 1 ? kSimpleRegion : kComplexRegion;
}

}  // namespace

Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
  return x11::store_region(linux_desktop::rect_region(left, top, right, bottom));
}

Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  return x11::store_region(linux_desktop::round_rect_region(left, top, right, bottom, ellipse_width, ellipse_height));
}

// The destination must already be a stored region; its contents are replaced under the same
// handle. It may also be one of the sources, since region_union returns a new list before the
// assignment.
int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode) {
  x11::Region* const target = x11::find_region(destination);
  const x11::Region* const first = x11::find_region(source1);
  if (target == nullptr || first == nullptr) return kError;
  if (mode == RGN_COPY) {
    *target = *first;
    return kind_of(*target);
  }
  // Looked up only after the copy case, which therefore accepts any source2. A failure here leaves
  // the destination as it was.
  const x11::Region* const second = x11::find_region(source2);
  if (mode != RGN_OR || second == nullptr) return kError;
  *target = linux_desktop::region_union(*first, *second);
  return kind_of(*target);
}

// The region taken out is destroyed with the temporary, so a second call on the same handle
// returns false.
bool DeleteObject(Hrgn object) { return x11::take_region(object).has_value(); }

}  // namespace platform
