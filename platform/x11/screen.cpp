// The screen's twips per pixel, from the X server's resolution.

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/x11/backend.h"

namespace platform {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Dots per inch as the desktop sets it (Xft.dpi), else as the screen's size gives it;
// rounded to whole dots, as the system's logical resolution always is.
double dots_per_inch(bool horizontal) {
  Display* const d = x11::display();
  if (const char* xft = XGetDefault(d, "Xft", "dpi")) {
    const double dpi = std::atof(xft);
    if (dpi > 0) return std::round(dpi);
  }
  const int screen = DefaultScreen(d);
  const int pixels = horizontal ? DisplayWidth(d, screen) : DisplayHeight(d, screen);
  const int millimetres = horizontal ? DisplayWidthMM(d, screen) : DisplayHeightMM(d, screen);
  if (millimetres <= 0) return 96;
  return std::round(pixels * kMillimetresPerInch / millimetres);
}

}  // namespace

float twips_per_pixel_x() {
  static const float value = twips_per_pixel_at(dots_per_inch(true));
  return value;
}

float twips_per_pixel_y() {
  static const float value = twips_per_pixel_at(dots_per_inch(false));
  return value;
}

}  // namespace platform
