// Regions, as rectangle lists with the system's pixel rules.

#include "platform/backend.h"
#include "platform/winlike/winlike_region_store.h"

namespace platform {

namespace {

constexpr int kError = 0;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

// Counts rectangles, which works because region_union merges its result: two equal squares side by
// side become one rectangle and count as simple.
int kind_of(const winlike::Region& region) {
  if (region.empty()) return kNullRegion;
  return region.size() == 1 ? kSimpleRegion : kComplexRegion;
}

}  // namespace

Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
  return winlike::store_region(winlike::rect_region(left, top, right, bottom));
}

Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  return winlike::store_region(winlike::round_rect_region(left, top, right, bottom, ellipse_width, ellipse_height));
}

// The destination must already be a known handle; its contents are replaced and the handle stays.
// It may also be a source, since the union is built completely before it is assigned.
int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode) {
  winlike::Region* const target = winlike::find_region(destination);
  const winlike::Region* const first = winlike::find_region(source1);
  if (target == nullptr || first == nullptr) return kError;
  // Decided before source2 is looked up, so a copy ignores that handle.
  if (mode == RGN_COPY) {
    *target = *first;
    return kind_of(*target);
  }
  const winlike::Region* const second = winlike::find_region(source2);
  if (mode != RGN_OR || second == nullptr) return kError;
  *target = winlike::region_union(*first, *second);
  return kind_of(*target);
}

// True only if the handle still held a region, which is dropped here.
bool DeleteObject(Hrgn object) { return winlike::take_region(object).has_value(); }

}  // namespace platform
