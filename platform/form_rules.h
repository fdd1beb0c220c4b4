#pragma once

// The rules of the form layer that are the same on every backend: units, the kinds of
// control, the order of focus and of painting, hit testing and placement. Backends call
// these instead of spelling the rules again.

#include <string_view>
#include <vector>

#include "platform/form_layout.h"
#include "platform/types.h"

namespace platform {

struct ControlState;
struct WindowState;

// --- Units ---------------------------------------------------------------------------

inline constexpr float kTwipsPerInch = 1440;

// Twips per pixel at a screen resolution in dots per inch.
float twips_per_pixel_at(double dots_per_inch);
// Twips to whole pixels, rounded to the nearest (halves away from zero).
int pixels(double twips, float twips_per_pixel);
// A font's size in points as pixels of character height, unrounded.
double points_to_pixels(float points, float twips_per_pixel);

// --- The desktop's magnification -----------------------------------------------------
// The program is not DPI-aware: it always sees 96 dpi (15 twips per pixel), as the skin,
// a picture of fixed pixels, needs. A desktop set to a larger scale shows its windows, every
// pixel of them, magnified by a whole factor instead.

// The factor that a desktop's dots-per-inch setting asks for (X: the Xft.dpi resource):
// the scale against 96 dpi rounded to a whole number from 1.5 on, else 1. No setting, or
// one that is no number from 48 to 960, asks for none.
int magnification_for_dpi_setting(std::string_view setting);
// A client rectangle magnified: each pixel becomes a square of factor x factor.
Rect magnified(const Rect& rect, int factor);
// The program's pixel under a pixel of the magnified window.
int unmagnified(int pixel, int factor);

// --- Kinds of control ----------------------------------------------------------------

// Picture boxes and text boxes are windows of their own; images and labels are drawn by
// and take their input through the form.
bool is_windowed(ControlKind kind);
bool is_windowless(ControlKind kind);

// --- Order ---------------------------------------------------------------------------

// The controls that take the focus, by tab index.
std::vector<int> tab_order(const WindowState& window);
// The windowed controls in the order to create them: tab order, then those that never
// take the focus, in the layout's order.
std::vector<int> windowed_creation_order(const WindowState& window);
// The control that Tab moves the focus to from the current one (-1: none has it); the
// first in tab order after the last; -1 when none takes the focus.
int next_in_tab_order(const WindowState& window, int current);
// The images in the order to paint them: the bottom of the stacking first, so that the
// topmost ends up on top.
std::vector<int> image_paint_order(const WindowState& window);

// --- Placement -----------------------------------------------------------------------

// Pixel placement of a control at the given twips per pixel, left/top rounded to the
// nearest pixel; an image uses its current top.
Rect pixel_rect(const ControlState& control, float tx, float ty);
// The control that receives a press at a client pixel: windowed controls above
// windowless ones, earlier windowless above later; -1 for the bare background.
int hit_test(const WindowState& window, int x, int y, float tx, float ty, bool windowed_too);
// Where a window of that size starts to sit centred in a screen's extent.
int centred(int screen_origin, int screen_extent, int size);

}  // namespace platform
