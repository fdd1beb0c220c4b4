#include "platform/x11/x11_drawing_context.h"

#include <map>
#include <string>

namespace platform::x11 {

namespace {

std::map<Hdc, DrawingContext*>& contexts() {
  static std::map<Hdc, DrawingContext*> all;
  return all;
}

Hdc g_next_hdc = 0x2000;

}  // namespace

DrawingContext* drawing_context_of(Hdc hdc) {
  const auto found = contexts().find(hdc);
  return found == contexts().end() ? nullptr : found->second;
}

DrawingContext::DrawingContext(Picture& own, GlyphCells& glyphs, int magnification)
    : own_(own), glyphs_(glyphs), scale_(magnification), hdc_(g_next_hdc++) {
  contexts()[hdc_] = this;
}

DrawingContext::~DrawingContext() { contexts().erase(hdc_); }

void DrawingContext::clear(Color color) {
  drawn().back = color;
  drawn().strokes.clear();
}

int DrawingContext::draw_text(std::string_view utf8, Rect& rect, std::uint32_t format) {
  // Measured on the screen, told in the program's pixels: rounded up, so that the measured
  // rectangle holds the whole text when it is drawn.
  const int line_height = (glyphs_.line_height() + scale_ - 1) / scale_;
  if ((format & DT_CALCRECT) != 0) {
    rect.right = rect.left + (glyphs_.measure(utf8) + scale_ - 1) / scale_;
    rect.bottom = rect.top + line_height;
    return line_height;
  }
  drawn().strokes.push_back({std::string(utf8), rect});
  return line_height;
}

}  // namespace platform::x11
