/*
 * Text becomes a row of placed cells that can be copied to a drawable without drawing the glyphs
 * again. Placing walks the UTF-8 text, takes each character's advance from a cache and its picture
 * from a cell rendered on first use; copying and filling then clip to the box. The rows must be
 * set before any text is placed, since cells are rendered with them, and a placed cell's index
 * holds only until the rows change. Advances depend on the font alone and outlive that change.
 */
#include "platform/x11/x11_glyph_cells.h"

#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <cmath>

#include "platform/x11/x11_offscreen.h"
#include "platform/x11/x11_visual.h"

namespace platform::x11 {

void free_gc(GC gc) { XFreeGC(fl_display, gc); }

void free_pixmap(Fl_Offscreen pixmap) { fl_delete_offscreen(pixmap); }

Fl_Offscreen create_pixmap(int width, int height) {
  // X refuses a pixmap with a side of zero, and a character with no advance still asks for a cell.
  const int w = width > 0 ? width : 1;
  const int h = height > 0 ? height : 1;
  const Fl_Offscreen pixmap = fl_create_offscreen(w, h);
  make_pixmap_opaque(pixmap, w, h);
  return pixmap;
}

GlyphCells::GlyphCells(const ScreenFont& font, Color fore, int width, int height)
    : font_(font), fore_(fore), width_(width), height_(height) {}

void GlyphCells::measure_font() {
  // The font is set here only the first time, so code that measures or draws sets it again itself.
  if (font_measured_) return;
  fl_font(font_.face, font_.size);
  line_height_ = fl_height();
  ascent_ = fl_height() - fl_descent();
  font_measured_ = true;
}

int GlyphCells::line_height() {
  measure_font();
  return line_height_;
}

int GlyphCells::ascent() {
  measure_font();
  return ascent_;
}

// As FLTK splits a text into characters for the font (a byte that starts no UTF-8 sequence
// is a character of its own), so that the characters' advances add up to the text's. From
// byte `from`, a character's start; each is told where its character ends.
template <typename Each>
void GlyphCells::for_each_glyph(std::string_view utf8, std::size_t from, Each&& each) {
  const char* const begin = utf8.data();
  const char* p = begin + from;
  const char* const end = begin + utf8.size();
  while (p < end) {
    int length = 1;
    if (static_cast<unsigned char>(*p) >= 0x80) {
      fl_utf8decode(p, end, &length);
      // Guarantees that the loop moves on by at least one byte.
      if (length < 1) length = 1;
    }
    const std::string_view character(p, static_cast<std::size_t>(length));
    // Moved before the call, so that the callback gets the end: a two-byte character at byte 3 is
    // told 5.
    p += length;
    each(character, glyph(character), static_cast<std::uint32_t>(p - begin));
  }
}

const GlyphCells::Glyph& GlyphCells::glyph(std::string_view character) {
  const bool ascii = character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
  Glyph* found = nullptr;
  if (ascii) {
    found = &ascii_[static_cast<unsigned char>(character[0])];
  } else {
    const auto it = others_.find(character);
    // A map's entries stay where they are as others are added, so the reference returned remains
    // good.
    found = it != others_.end() ? &it->second : &others_[std::string(character)];
  }
  if (!found->measured) {
    fl_font(font_.face, font_.size);
    const int length = static_cast<int>(character.size());
    // Rounded because cells lie on whole pixels: 7.4 becomes 7, and the line's width is the sum of
    // such advances.
    found->advance = static_cast<int>(std::lround(fl_width(character.data(), length)));
    int dx = 0;
    int dy = 0;
    int ink_width = 0;
    int ink_height = 0;
    fl_text_extents(character.data(), length, dx, dy, ink_width, ink_height);
    found->fits = ink_within_advance(dx, ink_width, found->advance);
    found->measured = true;
  }
  return *found;
}

// The character's cell, rendered on first use as the whole text would draw it at the origin.
std::uint32_t GlyphCells::cell_of(std::string_view character, int width) {
  const bool ascii = character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
  if (ascii) {
    const std::uint32_t known = ascii_cells_[static_cast<unsigned char>(character[0])];
    // Ids start at 0, so the first cell is stored as 1 and read back as 0.
    if (known != 0) return known - 1;
  } else {
    const auto it = cell_ids_.find(character);
    if (it != cell_ids_.end()) return it->second;
  }
  Cell cell;
  cell.width = width;
  cell.pixmap.reset(create_pixmap(width, height_));
  measure_font();
  draw_offscreen(cell.pixmap.get(), [&] {
    fl_color(rows_.back.r, rows_.back.g, rows_.back.b);
    fl_rectf(0, 0, width, height_);
    fl_font(font_.face, font_.size);
    fl_color(fore_.r, fore_.g, fore_.b);
    // Ink above or below the rows is cut off. With top 4 and ascent 12 the baseline is at 16.
    fl_push_clip(0, rows_.top, width, rows_.bottom - rows_.top);
    fl_draw(character.data(), static_cast<int>(character.size()), 0, rows_.top + ascent_);
    fl_pop_clip();
  });
  const auto id = static_cast<std::uint32_t>(cells_.size());
  cells_.push_back(std::move(cell));
  if (ascii) {
    ascii_cells_[static_cast<unsigned char>(character[0])] = id + 1;
  } else {
    cell_ids_.emplace(std::string(character), id);
  }
  return id;
}

bool GlyphCells::place(std::string_view utf8, int left, int limit, std::vector<PlacedCell>& line,
                       std::vector<std::uint32_t>& ends) {
  // Carries on from an earlier call: line and ends must describe the start of this same text,
  // placed from the same left.
  int x = line.empty() ? left : line.back().x + line.back().width;
  bool fits = true;
  for_each_glyph(utf8, ends.empty() ? 0 : ends.back(),
                 [&](std::string_view character, const Glyph& g, std::uint32_t character_end) {
                   fits = fits && g.fits;
                   // After the first character that does not fit nothing more is added, so line
                   // and ends stay an unbroken start of the text.
                   if (fits) {
                     line.push_back({cell_of(character, g.advance), x, g.advance});
                     ends.push_back(character_end);
                   }
                   x += g.advance;
                 });
  return fits && x - left <= limit;
}

int GlyphCells::measure(std::string_view utf8) {
  // If four characters of "12:35" are kept from "12:34", measuring resumes at byte 4 with the
  // width of those four.
  const std::size_t kept = shared_characters(measured_text_, measured_ends_, utf8);
  measured_ends_.resize(kept);
  measured_rights_.resize(kept);
  int width = kept == 0 ? 0 : measured_rights_.back();
  for_each_glyph(utf8, kept == 0 ? 0 : measured_ends_.back(),
                 [&](std::string_view, const Glyph& g, std::uint32_t character_end) {
                   width += g.advance;
                   measured_ends_.push_back(character_end);
                   measured_rights_.push_back(width);
                 });
  // Replaced last, as the comparison above needs the former text.
  measured_text_.assign(utf8);
  return width;
}

void GlyphCells::use_rows(const CellRows& rows) {
  if (rows == rows_) return;
  // Runs while the old cells and rows are still in place.
  if (before_change_) before_change_();
  cells_.clear();
  cell_ids_.clear();
  // Both indexes hold positions in cells_, so they are emptied together with it.
  ascii_cells_.fill(0);
  rows_ = rows;
}

// Columns wholly outside come back with left at or past right, which callers must test: 120 to 130
// in a box 100 wide gives 120 and 100.
ColumnSpan GlyphCells::inside(int left, int right) const { return {std::max(left, 0), std::min(right, width_)}; }

GC GlyphCells::gc(Drawable any) {
  if (!gc_) {
    XGCValues values{};
    values.graphics_exposures = False;
    // A GC serves only drawables of the root and depth it was made for, here those of the first
    // one passed.
    gc_.reset(XCreateGC(fl_display, any, GCGraphicsExposures, &values));
    keep_alpha(gc_.get());
  }
  return gc_.get();
}

void GlyphCells::copy(const PlacedCell& c, Drawable target, int at_x, int at_y) {
  const ColumnSpan span = inside(c.x, c.x + c.width);
  if (span.left >= span.right) return;
  // A cell at x -3 and 8 wide is copied from its column 3, 5 columns, to the box's column 0.
  XCopyArea(fl_display, cells_[c.cell].pixmap.get(), target, gc(target), span.left - c.x, 0,
            static_cast<unsigned>(span.right - span.left), static_cast<unsigned>(height_), at_x + span.left, at_y);
}

void GlyphCells::fill(ColumnSpan columns, Drawable target, int at_x, int at_y) {
  const ColumnSpan span = inside(columns.left, columns.right);
  if (span.left >= span.right) return;
  const GC context = gc(target);
  const unsigned long pixel = fl_xpixel(rows_.back.r, rows_.back.g, rows_.back.b);
  // The foreground is sent only when it differs from the last; setting it on this GC elsewhere
  // would make gc_fill_ wrong.
  if (!gc_fill_ || *gc_fill_ != pixel) {
    XSetForeground(fl_display, context, pixel);
    gc_fill_ = pixel;
  }
  XFillRectangle(fl_display, target, context, at_x + span.left, at_y, static_cast<unsigned>(span.right - span.left),
                 static_cast<unsigned>(height_));
}

}  // namespace platform::x11
