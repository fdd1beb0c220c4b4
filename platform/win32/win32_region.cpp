// Regions, passed straight to the system.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_native_handles.h"

namespace platform {

using win32::from_hrgn;
using win32::to_hrgn;

// The right and bottom edges lie outside the region: 0, 0, 10, 10 covers pixels 0 to 9 each way.
Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
  return from_hrgn(::CreateRectRgn(left, top, right, bottom));
}

Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  return from_hrgn(::CreateRoundRectRgn(left, top, right, bottom, ellipse_width, ellipse_height));
}

// The destination must be an existing region; its former shape is replaced. It may also be one of
// the sources.
int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode) {
  return ::CombineRgn(to_hrgn(destination), to_hrgn(source1), to_hrgn(source2), mode);
}

bool DeleteObject(Hrgn object) { return ::DeleteObject(to_hrgn(object)) != FALSE; }

}  // namespace platform
