#include "platform/x11/x11_picture_box.h"
#include "platform/form_rules.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/x11/x11_internal.h"

namespace {

// FLTK's offscreen macros, as one call; outside the program's namespaces, where Window is
// the X type.
template <typename Draw>
void draw_offscreen(Fl_Offscreen pixmap, Draw&& draw) {
  fl_begin_offscreen(pixmap);
  draw();
  fl_end_offscreen();
}

}  // namespace

namespace platform::x11 {

namespace {

std::map<Hdc, PictureBoxWidget*>& contexts() {
  static std::map<Hdc, PictureBoxWidget*> all;
  return all;
}

Hdc g_next_hdc = 0x2000;

}  // namespace

PictureBoxWidget* picture_box_of(Hdc hdc) {
  const auto found = contexts().find(hdc);
  return found == contexts().end() ? nullptr : found->second;
}

void free_gc(GC gc) { XFreeGC(fl_display, gc); }

void free_pixmap(Fl_Offscreen pixmap) { fl_delete_offscreen(pixmap); }

Fl_Offscreen create_pixmap(int width, int height) {
  return fl_create_offscreen(width > 0 ? width : 1, height > 0 ? height : 1);
}

PictureBoxWidget::PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y,
                                   int magnification)
    : Fl_Widget(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
      window_(window),
      control_(control),
      scale_(magnification),
      // The font at the magnified size: the text is drawn sharp, not enlarged.
      font_(screen_font(window.controls[control].layout->font, twips_per_pixel_y / static_cast<float>(magnification))),
      fore_(window.controls[control].layout->fore),
      image_(create_pixmap(w(), h())),
      hdc_(g_next_hdc++) {
  contexts()[hdc_] = this;
  Fl::add_check(&PictureBoxWidget::paint_if_changed, this);
  // Until the program gives it a colour, the box shows the toolkit's own background.
  uchar r = 0;
  uchar g = 0;
  uchar b = 0;
  Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
  clear({r, g, b});
}

PictureBoxWidget::~PictureBoxWidget() {
  Fl::remove_check(&PictureBoxWidget::paint_if_changed, this);
  contexts().erase(hdc_);
}

void PictureBoxWidget::clear(Color color) {
  drawn().back = color;
  drawn().strokes.clear();
}

void PictureBoxWidget::paint_if_changed(void* box) {
  auto* const self = static_cast<PictureBoxWidget*>(box);
  if (self->painted_ && self->wanted_ == self->shown_) return;
  if (!self->paint_from_cells()) self->paint();
}

void PictureBoxWidget::paint() {
  draw_whole(wanted_, image_.get(), 0, 0);
  shown_ = wanted_;
  shown_line_valid_ = false;
  image_behind_ = false;  // drawn whole
  painted_ = true;
  if (!quiet_) redraw();
}

// The picture cleared and drawn into the box's place at (dx, dy) in target, each text clipped
// to its rectangle and to the box.
void PictureBoxWidget::draw_whole(const Picture& picture, Fl_Offscreen target, int dx, int dy) {
  measure_font();
  draw_offscreen(target, [&] {
    fl_color(picture.back.r, picture.back.g, picture.back.b);
    fl_rectf(dx, dy, w(), h());
    fl_font(font_.face, font_.size);
    fl_color(fore_.r, fore_.g, fore_.b);
    for (const Stroke& stroke : picture.strokes) {
      const Rect r = magnified(stroke.rect, scale_);
      const int left = std::max(r.left, 0);
      const int top = std::max(r.top, 0);
      const int right = std::min(r.right, w());
      const int bottom = std::min(r.bottom, h());
      if (left >= right || top >= bottom) continue;
      // Left and top aligned: the baseline lies the font's ascent below the rectangle's top.
      fl_push_clip(dx + left, dy + top, right - left, bottom - top);
      fl_draw(stroke.text.c_str(), static_cast<int>(stroke.text.size()), dx + r.left, dy + r.top + ascent_);
      fl_pop_clip();
    }
  });
}

// The same pixels as paint() where the cells' rules hold: one text in the rectangle and the
// colour already shown, every character's ink within its advance, the whole line inside the
// rectangle's width (which then clips nothing across).
bool PictureBoxWidget::paint_from_cells() {
  if (!painted_ || wanted_.back != shown_.back || wanted_.strokes.size() != 1 || shown_.strokes.size() != 1) {
    return false;
  }
  const Stroke& wanted = wanted_.strokes.front();
  const Stroke& shown = shown_.strokes.front();
  if (wanted.rect != shown.rect) return false;
  const Rect r = magnified(wanted.rect, scale_);
  use_cell_rows({wanted_.back, r.top, r.bottom});
  const int limit = r.right - r.left;
  if (!shown_line_valid_) {
    shown_line_.clear();
    shown_ends_.clear();
    if (!place(shown.text, r.left, limit, shown_line_, shown_ends_)) return false;
    shown_line_valid_ = true;
  }
  // The characters that the wanted text begins with as the shown one did stay where they are.
  const std::size_t kept = shared_characters(shown.text, shown_ends_, wanted.text);
  line_.assign(shown_line_.begin(), shown_line_.begin() + static_cast<std::ptrdiff_t>(kept));
  line_ends_.assign(shown_ends_.begin(), shown_ends_.begin() + static_cast<std::ptrdiff_t>(kept));
  if (!place(wanted.text, r.left, limit, line_, line_ends_)) return false;

  if (!gc_) {
    XGCValues values{};
    values.graphics_exposures = False;
    gc_.reset(XCreateGC(fl_display, image_.get(), GCGraphicsExposures, &values));
  }
  cell_changes(shown_line_, line_, changes_, kept);
  if (!image_behind_) {
    image_line_ = shown_line_;
    image_behind_ = true;
  }
  shown_ = wanted_;
  std::swap(shown_line_, line_);
  std::swap(shown_ends_, line_ends_);
  show_changes_on_window();
  return true;
}

// Straight onto the window: the box lies above everything the window draws there. The image
// follows only when a repaint needs it.
void PictureBoxWidget::show_changes_on_window() {
  Fl_Window* const top = window();
  if (quiet_ || top == nullptr || !top->shown()) return;
  const ::Window target = fl_xid(top);
  if (window_differs()) {
    // A frame presented may be what the window shows: the whole box, not only what changed.
    catch_up_image();
    XCopyArea(fl_display, image_.get(), target, gc_.get(), 0, 0, static_cast<unsigned>(w()), static_cast<unsigned>(h()),
              x(), y());
    return;
  }
  for (const std::size_t i : changes_.copies) copy_cell(shown_line_[i], target, x(), y());
  if (changes_.cleared) fill(*changes_.cleared, target, x(), y());
}

// Cells rendered for these rows and colour from now on.
void PictureBoxWidget::use_cell_rows(const CellRows& rows) {
  if (rows == cell_rows_) return;
  catch_up_image();  // while the cells it is behind by are still there
  cells_.clear();
  cell_ids_.clear();
  ascii_cells_.fill(0);
  cell_rows_ = rows;
  shown_line_valid_ = false;
}

// Columns [left, right) of the box, within it; empty when nothing of them is.
ColumnSpan PictureBoxWidget::inside(int left, int right) const { return {std::max(left, 0), std::min(right, w())}; }

void PictureBoxWidget::copy_cell(const PlacedCell& c, Drawable target, int at_x, int at_y) {
  const ColumnSpan span = inside(c.x, c.x + c.width);
  if (span.left >= span.right) return;
  XCopyArea(fl_display, cells_[c.cell].pixmap.get(), target, gc_.get(), span.left - c.x, 0,
            static_cast<unsigned>(span.right - span.left), static_cast<unsigned>(h()), at_x + span.left, at_y);
}

void PictureBoxWidget::fill(ColumnSpan columns, Drawable target, int at_x, int at_y) {
  const ColumnSpan span = inside(columns.left, columns.right);
  if (span.left >= span.right) return;
  const unsigned long pixel = fl_xpixel(cell_rows_.back.r, cell_rows_.back.g, cell_rows_.back.b);
  if (!gc_fill_ || *gc_fill_ != pixel) {
    XSetForeground(fl_display, gc_.get(), pixel);
    gc_fill_ = pixel;
  }
  XFillRectangle(fl_display, target, gc_.get(), at_x + span.left, at_y, static_cast<unsigned>(span.right - span.left),
                 static_cast<unsigned>(h()));
}

// The image made to hold the shown line again, from the line it holds.
void PictureBoxWidget::catch_up_image() {
  if (!image_behind_) return;
  image_behind_ = false;
  cell_changes(image_line_, shown_line_, changes_);
  for (const std::size_t i : changes_.copies) copy_cell(shown_line_[i], image_.get(), 0, 0);
  if (changes_.cleared) {
    const ColumnSpan span = *changes_.cleared;
    draw_offscreen(image_.get(), [&] {
      fl_color(shown_.back.r, shown_.back.g, shown_.back.b);
      fl_rectf(span.left, 0, span.right - span.left, h());
    });
  }
}

void PictureBoxWidget::measure_font() {
  if (font_measured_) return;
  fl_font(font_.face, font_.size);
  line_height_ = fl_height();
  ascent_ = fl_height() - fl_descent();
  font_measured_ = true;
}

// As FLTK splits a text into characters for the font (a byte that starts no UTF-8 sequence
// is a character of its own), so that the characters' advances add up to the text's. From
// byte `from`, a character's start; each is told where its character ends.
template <typename Each>
void PictureBoxWidget::for_each_glyph(std::string_view utf8, std::size_t from, Each&& each) {
  const char* const begin = utf8.data();
  const char* p = begin + from;
  const char* const end = begin + utf8.size();
  while (p < end) {
    int length = 1;
    if (static_cast<unsigned char>(*p) >= 0x80) {
      fl_utf8decode(p, end, &length);
      if (length < 1) length = 1;
    }
    const std::string_view character(p, static_cast<std::size_t>(length));
    p += length;
    each(character, glyph(character), static_cast<std::uint32_t>(p - begin));
  }
}

const PictureBoxWidget::Glyph& PictureBoxWidget::glyph(std::string_view character) {
  const bool ascii = character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
  Glyph* found = nullptr;
  if (ascii) {
    found = &ascii_[static_cast<unsigned char>(character[0])];
  } else {
    const auto it = others_.find(character);
    found = it != others_.end() ? &it->second : &others_[std::string(character)];
  }
  if (!found->measured) {
    fl_font(font_.face, font_.size);
    const int length = static_cast<int>(character.size());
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

// The character's cell, rendered on first use as paint() would draw it at the origin.
std::uint32_t PictureBoxWidget::cell_of(std::string_view character, int width) {
  const bool ascii = character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80;
  if (ascii) {
    const std::uint32_t known = ascii_cells_[static_cast<unsigned char>(character[0])];
    if (known != 0) return known - 1;
  } else {
    const auto it = cell_ids_.find(character);
    if (it != cell_ids_.end()) return it->second;
  }
  Cell cell;
  cell.width = width;
  cell.pixmap.reset(fl_create_offscreen(width > 0 ? width : 1, h() > 0 ? h() : 1));
  measure_font();
  draw_offscreen(cell.pixmap.get(), [&] {
    fl_color(cell_rows_.back.r, cell_rows_.back.g, cell_rows_.back.b);
    fl_rectf(0, 0, width, h());
    fl_font(font_.face, font_.size);
    fl_color(fore_.r, fore_.g, fore_.b);
    fl_push_clip(0, cell_rows_.top, width, cell_rows_.bottom - cell_rows_.top);
    fl_draw(character.data(), static_cast<int>(character.size()), 0, cell_rows_.top + ascent_);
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

bool PictureBoxWidget::place(std::string_view utf8, int left, int limit, std::vector<PlacedCell>& line,
                             std::vector<std::uint32_t>& ends) {
  int x = line.empty() ? left : line.back().x + line.back().width;
  bool fits = true;
  for_each_glyph(utf8, ends.empty() ? 0 : ends.back(),
                 [&](std::string_view character, const Glyph& g, std::uint32_t character_end) {
                   fits = fits && g.fits;
                   if (fits) {
                     line.push_back({cell_of(character, g.advance), x, g.advance});
                     ends.push_back(character_end);
                   }
                   x += g.advance;
                 });
  return fits && x - left <= limit;
}

// The text's width on the screen; what it shares with the text measured last keeps its
// measures, so a tick measures only the characters that changed.
int PictureBoxWidget::measure(std::string_view utf8) {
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
  measured_text_.assign(utf8);
  return width;
}

int PictureBoxWidget::draw_text(std::string_view utf8, Rect& rect, std::uint32_t format) {
  measure_font();
  // Measured on the screen, told in the program's pixels: rounded up, so that the measured
  // rectangle holds the whole text when it is drawn.
  const int line_height = (line_height_ + scale_ - 1) / scale_;
  if ((format & DT_CALCRECT) != 0) {
    rect.right = rect.left + (measure(utf8) + scale_ - 1) / scale_;
    rect.bottom = rect.top + line_height;
    return line_height;
  }
  drawn().strokes.push_back({std::string(utf8), rect});
  return line_height;
}

int PictureBoxWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
      take_focus();
      set_last_pressed_button(Fl::event_button());
      platform::raise(window_, control_, Event::MouseDown);
      return 1;
    case FL_RELEASE:
    case FL_DRAG:
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;
    default:
      return 0;
  }
}

void PictureBoxWidget::draw() {
  // A copy from a pixmap would otherwise send back a NoExpose event, waking the program
  // once more for every repaint. Xlib sends the change only once.
  XSetGraphicsExposures(fl_display, fl_gc, False);
  catch_up_image();
  fl_copy_offscreen(x(), y(), w(), h(), image_.get(), 0, 0);
}

}  // namespace platform::x11
