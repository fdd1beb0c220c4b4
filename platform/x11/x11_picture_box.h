#pragma once

// A picture box: a widget that shows its persistent image, an offscreen pixmap of its
// size into which the program clears and draws. What the program clears and draws is
// kept as a list and painted into the pixmap just before the display is brought up to
// date, and only when it differs from what the pixmap holds: the clock, cleared and
// redrawn ten times a second, changes only once.
//
// A change of the text alone is composed from character cells: each character rendered
// once (in the box's colours and rows) into a pixmap of its own, and only the characters
// that changed copied straight onto the window; the image catches up from the cells when
// the box is repainted. The first paint, a change of colour or rectangle, and a text with a
// character whose ink leaves its advance are drawn whole, as the cells would not show the
// same pixels.

#include <FL/Fl_Widget.H>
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
#include "platform/window_state.h"
#include "platform/x11/x11_cell_rules.h"
#include "platform/x11/x11_font.h"

namespace platform::x11 {

void free_gc(GC gc);
void free_pixmap(Fl_Offscreen pixmap);
// An offscreen image of at least one pixel each way.
Fl_Offscreen create_pixmap(int width, int height);

class PictureBoxWidget final : public Fl_Widget {
 public:
  // rect: where the box lies in the magnified window; the program's drawing rectangles are
  // in its own pixels, each of them magnification x magnification on the screen.
  PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y, int magnification);
  ~PictureBoxWidget() override;

  Hdc hdc() const { return hdc_; }
  void clear(Color color);
  // DrawTextA on the persistent image: measures with DT_CALCRECT, else draws.
  int draw_text(std::string_view utf8, Rect& rect, std::uint32_t format);

  int handle(int event) override;
  void draw() override;

  // What the program cleared and drew: the colour, then each text in its rectangle.
  struct Stroke {
    std::string text;
    Rect rect;
    friend bool operator==(const Stroke&, const Stroke&) = default;
  };
  struct Picture {
    Color back;
    std::vector<Stroke> strokes;
    friend bool operator==(const Picture&, const Picture&) = default;
  };

  // Frames drawn ahead (frame_queue.h). While a frame is open, clearing and drawing go
  // into it instead of the box; nullptr gives them back to the box.
  void draw_into(Picture* frame) { frame_ = frame; }
  // The box's own picture.
  const Picture& picture() const { return wanted_; }
  // Draws `want` into the box's place at (dx, dy) in a frame's pixmap, which holds `had`
  // there (nullopt: anything).
  void compose(const std::optional<Picture>& had, const Picture& want, Fl_Offscreen target, int dx, int dy);
  // The box's columns in which after differs from before: empty where they are alike, the
  // whole box where what changed is not known column by column.
  ColumnSpan columns_changed(const Picture& before, const Picture& after);
  // For a repaint: the box's image becomes a frame's picture.
  void show_picture(const Picture& picture);
  // Frames presented onto the window may show there until this monotonic time
  // (microseconds): the box's own changes are copied there whole until then.
  void set_window_differs_until(std::int64_t monotonic_us) { window_differs_until_ = monotonic_us; }

 private:
  // A character's measures at the box's font, measured once.
  struct Glyph {
    bool measured = false;
    int advance = 0;
    bool fits = true;  // its ink lies within its advance
  };
  // A character's picture: the box's background with the character drawn at its origin.
  struct Cell {
    Owned<Fl_Offscreen, free_pixmap> pixmap;
    int width = 0;
  };
  // What the cells were rendered for.
  struct CellRows {
    Color back;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const CellRows&, const CellRows&) = default;
  };

  static void paint_if_changed(void* box);
  void paint();
  void draw_whole(const Picture& picture, Fl_Offscreen target, int dx, int dy);
  bool paint_from_cells();
  void measure_font();
  // The characters of a text with their measures, as the font's drawing splits them.
  template <typename Each>
  void for_each_glyph(std::string_view utf8, std::size_t from, Each&& each);
  const Glyph& glyph(std::string_view character);
  std::uint32_t cell_of(std::string_view character, int width);
  // The text's characters placed from left, into line, behind those already there (with
  // their byte ends in ends); false when one's ink leaves its advance or the line is wider
  // than limit.
  bool place(std::string_view utf8, int left, int limit, std::vector<PlacedCell>& line,
             std::vector<std::uint32_t>& ends);
  int measure(std::string_view utf8);
  void use_cell_rows(const CellRows& rows);
  ColumnSpan inside(int left, int right) const;
  // A placed cell copied to target, the box's origin at (at_x, at_y) there; clipped to the box.
  void copy_cell(const PlacedCell& c, Drawable target, int at_x, int at_y);
  // Columns of the box filled with its colour in target, the box's origin at (at_x, at_y) there.
  void fill(ColumnSpan columns, Drawable target, int at_x, int at_y);
  // The changes just made to the image's line, onto the window.
  void show_changes_on_window();
  void catch_up_image();
  const CellChanges* changes_between(const Picture& had, const Picture& want);
  bool compose_from_cells(const Picture& had, const Picture& want, Fl_Offscreen target, int dx, int dy);
  Picture& drawn() { return frame_ != nullptr ? *frame_ : wanted_; }
  // Whether the window may show something other than the box's image.
  bool window_differs() const;

  WindowState& window_;
  int control_;
  int scale_;
  ScreenFont font_;
  Color fore_;
  Owned<Fl_Offscreen, free_pixmap> image_;
  Hdc hdc_;
  Picture wanted_;  // cleared and drawn by the program
  Picture shown_;   // in the pixmap
  bool painted_ = false;

  bool font_measured_ = false;
  int line_height_ = 0;  // on the screen
  int ascent_ = 0;
  std::array<Glyph, 128> ascii_{};
  std::map<std::string, Glyph, std::less<>> others_;
  std::array<std::uint32_t, 128> ascii_cells_{};  // a cell's id + 1; 0: not rendered yet
  std::map<std::string, std::uint32_t, std::less<>> cell_ids_;
  std::vector<Cell> cells_;
  CellRows cell_rows_;
  // The shown text as cells, when it was composed from them; room used again each tick.
  std::vector<PlacedCell> shown_line_;
  std::vector<std::uint32_t> shown_ends_;  // where each of its characters ends in the text
  bool shown_line_valid_ = false;
  std::vector<PlacedCell> line_;
  std::vector<std::uint32_t> line_ends_;
  // The text measured last, with where each character ends and the width up to there.
  std::string measured_text_;
  std::vector<std::uint32_t> measured_ends_;
  std::vector<int> measured_rights_;
  // The line that the image holds while the window is ahead of it.
  std::vector<PlacedCell> image_line_;
  bool image_behind_ = false;
  CellChanges changes_;
  Owned<GC, free_gc> gc_;
  std::optional<unsigned long> gc_fill_;  // the foreground last set on gc_

  Picture* frame_ = nullptr;
  bool quiet_ = false;  // painting the image only, for a repaint under way
  std::int64_t window_differs_until_ = 0;
  std::vector<PlacedCell> frame_had_;
  std::vector<std::uint32_t> frame_had_ends_;
  std::vector<PlacedCell> frame_line_;
  std::vector<std::uint32_t> frame_line_ends_;
  CellChanges frame_changes_;
};

}  // namespace platform::x11
