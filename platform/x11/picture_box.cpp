#include "platform/x11/picture_box.h"
#include "platform/form_rules.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cmath>
#include <map>
#include <string>

#include "platform/x11/backend.h"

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

ScopedPixmap::ScopedPixmap(int width, int height)
    : pixmap_(fl_create_offscreen(width > 0 ? width : 1, height > 0 ? height : 1)) {}

ScopedPixmap::~ScopedPixmap() { fl_delete_offscreen(pixmap_); }

PictureBoxWidget::PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y,
                                   int magnification)
    : Fl_Widget(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
      window_(window),
      control_(control),
      scale_(magnification),
      // The font at the magnified size: the text is drawn sharp, not enlarged.
      font_(screen_font(window.controls[control].layout->font, twips_per_pixel_y / static_cast<float>(magnification))),
      fore_(window.controls[control].layout->fore),
      image_(w(), h()),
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
  wanted_.back = color;
  wanted_.strokes.clear();
}

void PictureBoxWidget::paint_if_changed(void* box) {
  auto* const self = static_cast<PictureBoxWidget*>(box);
  if (!self->painted_ || self->wanted_ != self->shown_) self->paint();
}

void PictureBoxWidget::paint() {
  draw_offscreen(image_.get(), [&] {
    fl_color(wanted_.back.r, wanted_.back.g, wanted_.back.b);
    fl_rectf(0, 0, w(), h());
    fl_font(font_.face, font_.size);
    const int ascent = fl_height() - fl_descent();
    fl_color(fore_.r, fore_.g, fore_.b);
    for (const Stroke& stroke : wanted_.strokes) {
      const Rect r = magnified(stroke.rect, scale_);
      // Left and top aligned: the baseline lies the font's ascent below the rectangle's top.
      fl_push_clip(r.left, r.top, r.right - r.left, r.bottom - r.top);
      fl_draw(stroke.text.c_str(), static_cast<int>(stroke.text.size()), r.left, r.top + ascent);
      fl_pop_clip();
    }
  });
  shown_ = wanted_;
  painted_ = true;
  redraw();
}

int PictureBoxWidget::draw_text(std::string_view utf8, Rect& rect, std::uint32_t format) {
  const std::string text(utf8);
  const int length = static_cast<int>(text.size());
  fl_font(font_.face, font_.size);
  // Measured on the screen, told in the program's pixels: rounded up, so that the measured
  // rectangle holds the whole text when it is drawn.
  const int line_height = (fl_height() + scale_ - 1) / scale_;
  if ((format & DT_CALCRECT) != 0) {
    const auto width = static_cast<std::int32_t>(std::lround(fl_width(text.c_str(), length)));
    rect.right = rect.left + (width + scale_ - 1) / scale_;
    rect.bottom = rect.top + line_height;
    return line_height;
  }
  wanted_.strokes.push_back({text, rect});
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
  fl_copy_offscreen(x(), y(), w(), h(), image_.get(), 0, 0);
}

}  // namespace platform::x11
