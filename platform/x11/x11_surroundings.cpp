// The screen as the program sees it, and the desktop's scale.

#include <X11/Xlib.h>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/x11/x11_internal.h"

namespace platform {

// Always 96 dpi, whatever size the screen reports: the program is not DPI-aware (the skin
// is a picture of fixed pixels), and the desktop's scale magnifies its window instead.
float twips_per_pixel_x() { return twips_per_pixel_at(96); }

float twips_per_pixel_y() { return twips_per_pixel_at(96); }

namespace x11 {

int magnification() {
  // The desktop's scale is its Xft.dpi resource, read once: a program's resources are those
  // of its start.
  static const int factor = [] {
    const char* const setting = XGetDefault(display(), "Xft", "dpi");
    return magnification_for_dpi_setting(setting != nullptr ? setting : "");
  }();
  return factor;
}

}  // namespace x11

}  // namespace platform
