#pragma once

// A picture box: a widget that shows its persistent image, an offscreen pixmap of its
// size into which the program clears and draws. What the program clears and draws is
// kept as a picture (x11_picture.h) and rendered into the pixmap just before the display is
// brought up to date, and only when it differs from what the pixmap holds: the clock,
// cleared and redrawn ten times a second, changes only once.
//
// A change of the text alone is composed from the glyph cells, only the characters that
// changed copied straight onto the window; the image catches up from the cells when the box
// is repainted. Everything else is drawn whole (x11_cell_painter.h).

#include <FL/Fl_Widget.H>
#include <FL/x.H>

#include <cstdint>
#include <vector>

#include "platform/owned.h"
#include "platform/types.h"
#include "platform/window_state.h"
#include "platform/x11/x11_cell_painter.h"
#include "platform/x11/x11_cell_rules.h"
#include "platform/x11/x11_drawing_context.h"
#include "platform/x11/x11_glyph_cells.h"
#include "platform/x11/x11_picture.h"

namespace platform::x11 {

class PictureBoxWidget final : public Fl_Widget {
 public:
  // rect: where the box lies in the magnified window; the program's drawing rectangles are
  // in its own pixels, each of them magnification x magnification on the screen.
  PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y, int magnification);
  ~PictureBoxWidget() override;

  Hdc hdc() const { return context_.hdc(); }
  DrawingContext& context() { return context_; }
  GlyphCells& glyphs() { return cells_; }
  int magnification() const { return scale_; }
  // The box's own picture.
  const Picture& picture() const { return wanted_; }
  // How many times the box has put its image, or changes to it, on the window.
  std::uint64_t window_draws() const { return window_draws_; }

  int handle(int event) override;
  void draw() override;

  // For a repaint: the box's image becomes this picture (a frame's).
  void show_picture(const Picture& picture);
  // Something other than the box's image may show on the window until this monotonic time
  // (microseconds): the box's own changes are copied there whole until then.
  void set_window_differs_until(std::int64_t monotonic_us) { window_differs_until_ = monotonic_us; }

 private:
  static void paint_if_changed(void* box);
  void paint();
  bool paint_from_cells();
  // The changes just made to the image's line, onto the window.
  void show_changes_on_window();
  void catch_up_image();
  // The cells go: the image first catches up with what they show.
  void before_rows_change();
  bool window_differs() const;

  WindowState& window_;
  int control_;
  int scale_;
  GlyphCells cells_;
  CellPainter painter_;
  Owned<Fl_Offscreen, free_pixmap> image_;
  Picture wanted_;  // cleared and drawn by the program
  Picture shown_;   // in the pixmap
  DrawingContext context_;
  bool painted_ = false;

  // The shown text as cells, when it was composed from them; room used again each tick.
  std::vector<PlacedCell> shown_line_;
  std::vector<std::uint32_t> shown_ends_;  // where each of its characters ends in the text
  bool shown_line_valid_ = false;
  std::vector<PlacedCell> line_;
  std::vector<std::uint32_t> line_ends_;
  // The line that the image holds while the window is ahead of it.
  std::vector<PlacedCell> image_line_;
  bool image_behind_ = false;
  CellChanges changes_;

  bool quiet_ = false;  // painting the image only, for a repaint under way
  std::int64_t window_differs_until_ = 0;
  std::uint64_t window_draws_ = 0;
};

}  // namespace platform::x11
