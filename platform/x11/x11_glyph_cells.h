#pragma once

// A picture box's glyphs: its font measured once, each character's advance and whether its
// ink stays within it, and each character rendered once (in the box's colours and rows) into
// a cell, a pixmap of its own, to be copied side by side where the text changes.

#include <FL/x.H>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/owned.h"
#include "platform/types.h"
#include "platform/x11/x11_cell_rules.h"
#include "platform/x11/x11_font.h"

namespace platform::x11 {

void free_gc(GC gc);
void free_pixmap(Fl_Offscreen pixmap);
// An offscreen image of at least one pixel each way.
Fl_Offscreen create_pixmap(int width, int height);

// What the cells are rendered for: the background and the rows of the box that the text's
// rectangle covers.
struct CellRows {
  Color back;
  int top = 0;
  int bottom = 0;
  friend bool operator==(const CellRows&, const CellRows&) = default;
};

class GlyphCells {
 public:
  // For a box of width x height pixels on the screen, its text in `fore`.
  GlyphCells(const ScreenFont& font, Color fore, int width, int height);

  const ScreenFont& font() const { return font_; }
  Color fore() const { return fore_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int line_height();
  int ascent();

  // The text's characters placed from left, into line, behind those already there (with
  // their byte ends in ends); false when one's ink leaves its advance or the line is wider
  // than limit.
  bool place(std::string_view utf8, int left, int limit, std::vector<PlacedCell>& line,
             std::vector<std::uint32_t>& ends);
  // The text's width on the screen; what it shares with the text measured last keeps its
  // measures, so a tick measures only the characters that changed.
  int measure(std::string_view utf8);

  // Cells rendered for these rows and colour from now on; those rendered for others go,
  // after `before_change` has had its last use of them.
  void use_rows(const CellRows& rows);
  void on_rows_change(std::function<void()> before_change) { before_change_ = std::move(before_change); }
  const CellRows& rows() const { return rows_; }

  // Columns [left, right) of the box, within it; empty when nothing of them is.
  ColumnSpan inside(int left, int right) const;
  // A placed cell copied to target, the box's origin at (at_x, at_y) there; clipped to the box.
  void copy(const PlacedCell& c, Drawable target, int at_x, int at_y);
  // Columns of the box filled with the rows' colour in target, the box's origin at (at_x, at_y).
  void fill(ColumnSpan columns, Drawable target, int at_x, int at_y);
  // For copies between drawables of the screen's depth: one that sends no exposure events.
  GC gc(Drawable any);

 private:
  // A character's measures at the box's font, measured once.
  struct Glyph {
    bool measured = false;
    int advance = 0;
    bool fits = true;  // its ink lies within its advance
  };
  // A character's picture: the rows' background with the character drawn at its origin.
  struct Cell {
    Owned<Fl_Offscreen, free_pixmap> pixmap;
    int width = 0;
  };

  void measure_font();
  // The characters of a text with their measures, as the font's drawing splits them.
  template <typename Each>
  void for_each_glyph(std::string_view utf8, std::size_t from, Each&& each);
  const Glyph& glyph(std::string_view character);
  std::uint32_t cell_of(std::string_view character, int width);

  ScreenFont font_;
  Color fore_;
  int width_;
  int height_;
  bool font_measured_ = false;
  int line_height_ = 0;
  int ascent_ = 0;
  std::array<Glyph, 128> ascii_{};
  std::map<std::string, Glyph, std::less<>> others_;
  std::array<std::uint32_t, 128> ascii_cells_{};  // a cell's id + 1; 0: not rendered yet
  std::map<std::string, std::uint32_t, std::less<>> cell_ids_;
  std::vector<Cell> cells_;
  CellRows rows_;
  std::function<void()> before_change_;
  // The text measured last, with where each character ends and the width up to there.
  std::string measured_text_;
  std::vector<std::uint32_t> measured_ends_;
  std::vector<int> measured_rights_;
  Owned<GC, free_gc> gc_;
  std::optional<unsigned long> gc_fill_;  // the foreground last set on gc_
};

}  // namespace platform::x11
