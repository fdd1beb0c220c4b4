/*
 * Computes geometry, focus order and hit testing from a window's state, without changing it or
 * calling a backend. Results that name a control are indexes into window.controls, which is
 * ordered topmost first. The creation order and the next focus both build on tab_order, and
 * hit_test compares against pixel_rect, so both use the same rounding.
 */
#include "platform/form_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/window_state.h"

namespace platform {

float twips_per_pixel_at(double dots_per_inch) { return kTwipsPerInch / static_cast<float>(dots_per_inch); }

int pixels(double twips, float twips_per_pixel) { return static_cast<int>(std::lround(twips / twips_per_pixel)); }

// At 15 twips per pixel, 9 points give 9 * 96 / 72 = 12 pixels.
double points_to_pixels(float points, float twips_per_pixel) {
  return points * (static_cast<double>(kTwipsPerInch) / twips_per_pixel) / 72.0;
}

int magnification_for_dpi_setting(std::string_view setting) {
  const std::size_t first = setting.find_first_not_of(" \t");
  const std::size_t last = setting.find_last_not_of(" \t");
  if (first == std::string_view::npos) return 1;
  setting = setting.substr(first, last - first + 1);
  double dpi = 0;
  // Not strtod: the number is written with a point whatever the user's locale.
  const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), dpi);
  // The whole trimmed text must be the number, so 96dpi gives 1; the negated range test turns away
  // NaN too.
  if (error != std::errc() || end != setting.data() + setting.size() || !(dpi >= 48 && dpi <= 960)) return 1;
  const double scale = dpi / 96;
  // 120 dpi is 1.25 and stays 1, 144 is 1.5 and gives 2, 240 is 2.5 and gives 3.
  return scale < 1.5 ? 1 : static_cast<int>(std::lround(scale));
}

Rect magnified(const Rect& rect, int factor) {
  return {rect.left * factor, rect.top * factor, rect.right * factor, rect.bottom * factor};
}

// With factor 2, pixel -1 gives -((1 + 1) / 2) = -1, where plain division would give 0, a pixel
// inside the window.
int unmagnified(int pixel, int factor) {
  // Rounded down, also left of or above the window.
  return pixel >= 0 ? pixel / factor : -((-pixel + factor - 1) / factor);
}

bool is_windowed(ControlKind kind) { return kind == ControlKind::PictureBox || kind == ControlKind::TextBox; }

// A timer is neither windowed nor windowless, so hit testing and the creation order pass over it.
bool is_windowless(ControlKind kind) { return kind == ControlKind::Image || kind == ControlKind::Label; }

namespace {

int tab_index_of(const WindowState& window, int control) { return window.controls[control].layout->tab_index; }

}  // namespace

std::vector<int> tab_order(const WindowState& window) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(window.controls.size()); ++i) {
    if (tab_index_of(window, i) >= 0) order.push_back(i);
  }
  // Stable, so that controls with equal tab indexes stay in layout order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return tab_index_of(window, a) < tab_index_of(window, b); });
  return order;
}

std::vector<int> windowed_creation_order(const WindowState& window) {
  std::vector<int> order;
  for (const int i : tab_order(window)) {
    if (is_windowed(window.controls[i].layout->kind)) order.push_back(i);
  }
  for (int i = 0; i < static_cast<int>(window.controls.size()); ++i) {
    if (is_windowed(window.controls[i].layout->kind) && tab_index_of(window, i) < 0) order.push_back(i);
  }
  return order;
}

int next_in_tab_order(const WindowState& window, int current) {
  const std::vector<int> order = tab_order(window);
  if (order.empty()) return -1;
  // No focus counts as -1, below the indexes in the order, so the search finds the first control.
  const int tab = current < 0 ? -1 : tab_index_of(window, current);
  const auto next = std::find_if(order.begin(), order.end(), [&](int i) { return tab_index_of(window, i) > tab; });
  return next != order.end() ? *next : order.front();
}

std::vector<int> image_paint_order(const WindowState& window) {
  std::vector<int> order;
  for (int i = static_cast<int>(window.controls.size()) - 1; i >= 0; --i) {
    if (window.controls[i].layout->kind == ControlKind::Image) order.push_back(i);
  }
  return order;
}

Rect pixel_rect(const ControlState& control, float tx, float ty) {
  const ControlLayout& l = *control.layout;
  const double top = l.kind == ControlKind::Image ? control.top : static_cast<double>(l.top);
  const std::int32_t left = pixels(l.left, tx);
  const std::int32_t y = pixels(top, ty);
  // The size is rounded apart from the position, so an image keeps its height as its top moves. At
  // 15 twips per pixel, left 22 and width 22 give 1 and 1 + 1 = 2, while rounding the edge at 44
  // would give 3.
  return {left, y, left + pixels(l.width, tx), y + pixels(l.height, ty)};
}

int hit_test(const WindowState& window, int x, int y, float tx, float ty, bool windowed_too) {
  const auto inside = [&](const ControlState& c) {
    const Rect r = pixel_rect(c, tx, ty);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  const int count = static_cast<int>(window.controls.size());
  if (windowed_too) {
    for (int i = 0; i < count; ++i) {
      const ControlState& c = window.controls[i];
      if (is_windowed(c.layout->kind) && inside(c)) return i;
    }
  }
  for (int i = 0; i < count; ++i) {
    const ControlState& c = window.controls[i];
    if (is_windowless(c.layout->kind) && inside(c)) return i;
  }
  return -1;
}

int centred(int screen_origin, int screen_extent, int size) { return screen_origin + (screen_extent - size) / 2; }

}  // namespace platform
