// Regions, as rectangle lists with the system's pixel rules.

#include "platform/backend.h"
#include "platform/winlike/winlike_region_store.h"

namespace platform {

namespace {

constexpr int kError = 0;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

int kind_of(const linux_desktop::Region& region) {
  if (region.empty()) return kNullRegion;
  return region.size() == 1 ? kSimpleRegion : kComplexRegion;
}

}  // namespace

Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
  return linux_desktop::store_region(linux_desktop::rect_region(left, top, right, bottom));
}

Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  return linux_desktop::store_region(
      linux_desktop::round_rect_region(left, top, right, bottom, ellipse_width, ellipse_height));
}

int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode) {
  linux_desktop::Region* const target = linux_desktop::find_region(destination);
  const linux_desktop::Region* const first = linux_desktop::find_region(source1);
  if (target == nullptr || first == nullptr) return kError;
  if (mode == RGN_COPY) {
    *target = *first;
    return kind_of(*target);
  }
  const linux_desktop::Region* const second = linux_desktop::find_region(source2);
  if (mode != RGN_OR || second == nullptr) return kError;
  *target = linux_desktop::region_union(*first, *second);
  return kind_of(*target);
}

bool DeleteObject(Hrgn object) { return linux_desktop::take_region(object).has_value(); }

}  // namespace platform
