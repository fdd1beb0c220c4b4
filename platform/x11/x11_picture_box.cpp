#include "platform/x11/x11_picture_box.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <utility>

#include "platform/form_rules.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_offscreen.h"
#include "platform/x11/x11_present.h"

namespace platform::x11 {

PictureBoxWidget::PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y,
                                   int magnification)
    : Fl_Widget(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
      window_(window),
      control_(control),
      scale_(magnification),
      // The font at the magnified size: the text is drawn sharp, not enlarged.
      cells_(screen_font(window.controls[control].layout->font, twips_per_pixel_y / static_cast<float>(magnification)),
             window.controls[control].layout->fore, w(), h()),
      painter_(cells_, magnification),
      image_(create_pixmap(w(), h())),
      context_(wanted_, cells_, magnification) {
  cells_.on_rows_change([this] { before_rows_change(); });
  Fl::add_check(&PictureBoxWidget::paint_if_changed, this);
  // Until the program gives it a colour, the box shows the toolkit's own background.
  uchar r = 0;
  uchar g = 0;
  uchar b = 0;
  Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
  wanted_.back = {r, g, b};
}

PictureBoxWidget::~PictureBoxWidget() { Fl::remove_check(&PictureBoxWidget::paint_if_changed, this); }

void PictureBoxWidget::paint_if_changed(void* box) {
  auto* const self = static_cast<PictureBoxWidget*>(box);
  if (self->painted_ && self->wanted_ == self->shown_) return;
  if (!self->paint_from_cells()) self->paint();
}

void PictureBoxWidget::paint() {
  painter_.draw_whole(wanted_, image_.get(), 0, 0);
  shown_ = wanted_;
  shown_line_valid_ = false;
  image_behind_ = false;  // drawn whole
  painted_ = true;
  if (!quiet_) redraw();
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
  cells_.use_rows({wanted_.back, r.top, r.bottom});
  const int limit = r.right - r.left;
  if (!shown_line_valid_) {
    shown_line_.clear();
    shown_ends_.clear();
    if (!cells_.place(shown.text, r.left, limit, shown_line_, shown_ends_)) return false;
    shown_line_valid_ = true;
  }
  // The characters that the wanted text begins with as the shown one did stay where they are.
  const std::size_t kept = shared_characters(shown.text, shown_ends_, wanted.text);
  line_.assign(shown_line_.begin(), shown_line_.begin() + static_cast<std::ptrdiff_t>(kept));
  line_ends_.assign(shown_ends_.begin(), shown_ends_.begin() + static_cast<std::ptrdiff_t>(kept));
  if (!cells_.place(wanted.text, r.left, limit, line_, line_ends_)) return false;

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
  ++window_draws_;
  const ::Window target = fl_xid(top);
  if (window_differs()) {
    // A frame presented may be what the window shows: the whole box, not only what changed.
    catch_up_image();
    XCopyArea(fl_display, image_.get(), target, cells_.gc(image_.get()), 0, 0, static_cast<unsigned>(w()),
              static_cast<unsigned>(h()), x(), y());
    return;
  }
  for (const std::size_t i : changes_.copies) cells_.copy(shown_line_[i], target, x(), y());
  if (changes_.cleared) cells_.fill(*changes_.cleared, target, x(), y());
}

void PictureBoxWidget::before_rows_change() {
  catch_up_image();  // while the cells it is behind by are still there
  shown_line_valid_ = false;
}

// The image made to hold the shown line again, from the line it holds.
void PictureBoxWidget::catch_up_image() {
  if (!image_behind_) return;
  image_behind_ = false;
  cell_changes(image_line_, shown_line_, changes_);
  for (const std::size_t i : changes_.copies) cells_.copy(shown_line_[i], image_.get(), 0, 0);
  if (changes_.cleared) {
    const ColumnSpan span = *changes_.cleared;
    draw_offscreen(image_.get(), [&] {
      fl_color(shown_.back.r, shown_.back.g, shown_.back.b);
      fl_rectf(span.left, 0, span.right - span.left, h());
    });
  }
}

bool PictureBoxWidget::window_differs() const {
  return window_differs_until_ != 0 && monotonic_microseconds() < window_differs_until_;
}

void PictureBoxWidget::show_picture(const Picture& picture) {
  wanted_ = picture;
  quiet_ = true;
  paint_if_changed(this);
  quiet_ = false;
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
  ++window_draws_;
  catch_up_image();
  fl_copy_offscreen(x(), y(), w(), h(), image_.get(), 0, 0);
}

}  // namespace platform::x11
