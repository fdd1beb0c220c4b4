#pragma once

// A picture box's drawing context: the handle that the program's clearing and drawing calls
// take, and where they go: the box's own picture, or a frame's while one is open.

#include <cstdint>
#include <string_view>

#include "platform/types.h"
#include "platform/x11/x11_glyph_cells.h"
#include "platform/x11/x11_picture.h"

namespace platform::x11 {

class DrawingContext {
 public:
  // Texts are measured with the box's glyphs; the program's rectangles are in its own
  // pixels, each magnification x magnification on the screen.
  DrawingContext(Picture& own, GlyphCells& glyphs, int magnification);
  ~DrawingContext();
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  Hdc hdc() const { return hdc_; }
  // Clearing and drawing go into `frame` from now on; nullptr gives them back to the box.
  void draw_into(Picture* frame) { frame_ = frame; }

  void clear(Color color);
  // DrawTextA: measures with DT_CALCRECT, else draws.
  int draw_text(std::string_view utf8, Rect& rect, std::uint32_t format);

 private:
  Picture& drawn() { return frame_ != nullptr ? *frame_ : own_; }

  Picture& own_;
  GlyphCells& glyphs_;
  int scale_;
  Hdc hdc_;
  Picture* frame_ = nullptr;
};

// The context behind a handle, null for one that is not a box's.
DrawingContext* drawing_context_of(Hdc hdc);

}  // namespace platform::x11
