#pragma once

// Renders a picture box's picture into a drawable (the box's image, a frame's pixmap) with
// the same pixels either way: from the glyph cells only the characters that differ from what
// the drawable holds there, or the whole picture where the cells' rules do not hold for both
// (a change of colour or rectangle, more than one text, a character whose ink leaves its
// advance).

#include <FL/x.H>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/x11_cell_rules.h"
#include "platform/x11/x11_glyph_cells.h"
#include "platform/x11/x11_picture.h"

namespace platform::x11 {

class CellPainter {
 public:
  // The pictures' rectangles are in the program's pixels, each magnification x magnification
  // on the screen.
  CellPainter(GlyphCells& cells, int magnification) : cells_(cells), scale_(magnification) {}

  // Draws `want` into the box's place at (dx, dy) in target, which holds `had` there (nullopt:
  // anything).
  void paint(const std::optional<Picture>& had, const Picture& want, Fl_Offscreen target, int dx, int dy);
  // The picture cleared and drawn whole, each text clipped to its rectangle and to the box.
  void draw_whole(const Picture& picture, Fl_Offscreen target, int dx, int dy);

 private:
  // What turns had into want where the cells' rules hold for both: the characters of line_ to
  // copy and the columns to clear; nullptr where they do not hold.
  const CellChanges* changes_between(const Picture& had, const Picture& want);

  GlyphCells& cells_;
  int scale_;
  // Room used again for every picture.
  std::vector<PlacedCell> had_;
  std::vector<std::uint32_t> had_ends_;
  std::vector<PlacedCell> line_;
  std::vector<std::uint32_t> line_ends_;
  CellChanges changes_;
};

}  // namespace platform::x11
