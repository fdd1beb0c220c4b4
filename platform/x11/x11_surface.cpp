#include "platform/x11/x11_surface.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/form_rules.h"
#include "platform/x11/x11_desktop_settings.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_pictures.h"
#include "platform/x11/x11_visual.h"
#include "platform/x11/x11_window.h"

namespace platform::x11 {

namespace {

int g_last_button = FL_LEFT_MOUSE;

}  // namespace

int last_pressed_button() { return g_last_button; }
void set_last_pressed_button(int button) { g_last_button = button; }

Surface::Surface(X11Window& owner, int width, int height) : Fl_Window(width, height), owner_(owner) { end(); }

int Surface::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (Fl_Window::handle(event) != 0) {
        pairing_.break_off();  // a press on a window of its own, a picture box or the text box
        return 1;
      }
      return on_press();
    case FL_RELEASE:
      if (pressed_) return on_release();
      return Fl_Window::handle(event);
    case FL_DRAG:
      return pressed_ ? 1 : Fl_Window::handle(event);
    case FL_ENTER:
    case FL_MOVE:
      Fl_Window::handle(event);
      on_move();
      return 1;
    case FL_LEAVE:
      tip_control_ = -2;
      return Fl_Window::handle(event);
    case FL_SHOW:
    case FL_HIDE:
      owner_.map_state_changed(event == FL_SHOW);
      return Fl_Window::handle(event);
    default:
      return Fl_Window::handle(event);
  }
}

int Surface::on_press() {
  WindowState& state = owner_.state();
  const int button = Fl::event_button();
  set_last_pressed_button(button);
  const int hit = owner_.hit_at(Fl::event_x(), Fl::event_y());
  // The second press of a pair, by the desktop's time and distance, is the double-click: of
  // the bare surface or of the control under it, whose click came with the first press.
  if (is_second_press(button)) {
    pressed_ = -1;
    platform::raise(state, hit, Event::DblClick);
    return 1;
  }
  pressed_ = hit;
  if (hit >= 0) return 1;  // an image or a label takes the press; it clicks on release
  platform::raise(state, -1, Event::MouseDown);
  return 1;
}

bool Surface::is_second_press(int button) {
  if (button != FL_LEFT_MOUSE) {
    pairing_.break_off();
    return false;
  }
  return pairing_.is_double_click(static_cast<std::uint32_t>(fl_event_time), Fl::event_x_root(), Fl::event_y_root(),
                                  double_click_rule());
}

int Surface::on_release() {
  const int pressed = *pressed_;
  pressed_.reset();
  if (pressed < 0 || Fl::event_button() != FL_LEFT_MOUSE) return 1;
  WindowState& state = owner_.state();
  if (owner_.hit_at(Fl::event_x(), Fl::event_y()) == pressed) {
    platform::raise(state, pressed, Event::Click);
  }
  return 1;
}

void Surface::on_move() {
  // Over a picture box or the text box, FLTK shows that widget's own tip.
  for (int i = 0; i < children(); ++i) {
    const Fl_Widget* c = child(i);
    if (Fl::event_inside(c)) {
      tip_control_ = -2;
      return;
    }
  }
  const int hit = owner_.hit_at(Fl::event_x(), Fl::event_y());
  if (hit == tip_control_) return;
  tip_control_ = hit;
  const char* tip = hit >= 0 ? owner_.tooltip_of(hit) : nullptr;
  if (tip == nullptr) {
    Fl_Tooltip::enter_area(this, 0, 0, 0, 0, nullptr);
    return;
  }
  const Rect r = owner_.rect_of(hit);
  Fl_Tooltip::enter_area(this, r.left, r.top, r.right - r.left, r.bottom - r.top, tip);
}

void Surface::draw() {
  keep_alpha(fl_gc);
  owner_.bring_boxes_up_to_date();
  if ((damage() & ~FL_DAMAGE_CHILD) == 0) {
    // Only picture boxes or the text box changed: nothing else is drawn.
    for (int i = 0; i < children(); ++i) update_child(*child(i));
    return;
  }
  WindowState& state = owner_.state();
  fl_color(FL_BACKGROUND_COLOR);
  fl_rectf(0, 0, w(), h());
  const int scale = owner_.scale();
  if (const Fl_Image* skin = picture_image(state.picture.resource(), scale)) const_cast<Fl_Image*>(skin)->draw(0, 0);
  for (const int i : image_paint_order(state)) {
    const Fl_Image* picture = picture_image(state.controls[i].picture.resource(), scale);
    if (picture == nullptr) continue;
    const Rect r = owner_.rect_of(i);
    if (r.left >= w() || r.top >= h()) continue;  // held outside the client area
    const_cast<Fl_Image*>(picture)->draw(r.left, r.top);
  }
  for (int i = 0; i < children(); ++i) draw_child(*child(i));
  owner_.set_panel_alpha();
}

}  // namespace platform::x11
