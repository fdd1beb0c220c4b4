#include "platform/x11/window.h"
#include "platform/form_rules.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "platform/x11/backend.h"
#include "platform/x11/continued.h"
#include "platform/x11/desktop_settings.h"
#include "platform/x11/first_place.h"
#include "platform/x11/focus.h"
#include "platform/x11/keep_above.h"
#include "platform/x11/label_text.h"
#include "platform/x11/paste.h"
#include "platform/x11/pictures.h"
#include "platform/x11/tool_tips.h"
#include "platform/x11/window_move.h"
#include "platform/x11/x_window.h"

namespace platform::x11 {

namespace {

std::map<Hwnd, X11Window*>& windows() {
  static std::map<Hwnd, X11Window*> all;
  return all;
}

int g_last_button = FL_LEFT_MOUSE;

}  // namespace

Display* display() {
  if (fl_display == nullptr) {
    // Input methods and the text box follow the user's character type.
    std::setlocale(LC_CTYPE, "");
    // Opening the input method would parse the locale's whole table of compose sequences,
    // the largest part of the start-up and half a megabyte; the target box needs none of
    // them. Programs started later (the home page's browser) get the user's setting back.
    const bool compose_set = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!compose_set) setenv("XCOMPOSEFILE", "/dev/null", 0);
    fl_open_display();
    if (!compose_set) unsetenv("XCOMPOSEFILE");
    read_pastes_ourselves();
    follow_desktop_settings();
    answer_take_focus();
    watch_presses_for_moves();
    watch_windows_kept_above();
    watch_first_maps();
  }
  return fl_display;
}

X11Window* window_of(Hwnd hwnd) {
  const auto found = windows().find(hwnd);
  return found == windows().end() ? nullptr : found->second;
}

int last_pressed_button() { return g_last_button; }
void set_last_pressed_button(int button) { g_last_button = button; }

// --- Surface -------------------------------------------------------------------------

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
}

// --- X11Window -------------------------------------------------------------------------

X11Window::X11Window(WindowState& state)
    : state_(state), tx_(twips_per_pixel_x()), ty_(twips_per_pixel_y()), scale_(magnification()), timers_(state) {
  const WindowLayout& layout = *state.layout;
  const int width = pixels(layout.client_width, tx_) * scale_;
  const int height = pixels(layout.client_height, ty_) * scale_;
  surface_ = std::make_unique<Surface>(*this, width, height);
  surface_->callback(close_callback, this);
  // The tips of the window's controls are magnified with it, and never take the mouse.
  Fl_Tooltip::size(static_cast<Fl_Fontsize>(FL_NORMAL_SIZE * scale_));
  let_tips_pass_the_pointer();

  // Children in tab order, which FLTK's Tab key follows.
  for (const int i : windowed_creation_order(state)) {
    const ControlState& c = state.controls[i];
    const Rect r = rect_of(i);
    if (c.layout->kind == ControlKind::PictureBox) {
      auto box = std::make_unique<PictureBoxWidget>(state, i, r, ty_, scale_);
      surface_->add(box.get());
      boxes_[i] = std::move(box);
    } else if (c.layout->kind == ControlKind::TextBox) {
      auto input = std::make_unique<TextBoxWidget>(c, r, ty_ / static_cast<float>(scale_));
      surface_->add(input.get());
      text_boxes_[i] = std::move(input);
    }
  }

  std::vector<PictureBoxWidget*> boxes;
  for (const auto& [control, box] : boxes_) boxes.push_back(box.get());
  frames_ = std::make_unique<WindowFrames>(std::move(boxes));

  // Centred on the primary screen at the first showing.
  int sx = 0;
  int sy = 0;
  int sw = 0;
  int sh = 0;
  Fl::screen_xywh(sx, sy, sw, sh, 0);
  const int x = centred(sx, sw, width);
  const int y = centred(sy, sh, height);
  surface_->position(x, y);
  xid_ = create_top_level({x, y, width, height, layout.icon});
  place_at_first_map(xid_, x, y);
  Fl_X::set_xid(surface_.get(), xid_);
  windows()[hwnd()] = this;

  for (int i = 0; i < static_cast<int>(state.controls.size()); ++i) {
    const ControlState& c = state.controls[i];
    // Where each image is first drawn, so that the first move repaints that place too.
    if (c.layout->kind == ControlKind::Image) drawn_images_[i] = rect_of(i);
    if (is_windowless(c.layout->kind)) tooltip_changed(i);
    if (c.layout->kind == ControlKind::TextBox) tooltip_changed(i);
    if (c.layout->kind == ControlKind::Timer) timers_.update(i);
  }
  caption_changed();
}

X11Window::~X11Window() {
  windows().erase(hwnd());
  Fl_Tooltip::exit(surface_.get());
  // The widgets leave the window before it goes; hide() destroys the X window.
  frames_.reset();
  boxes_.clear();
  text_boxes_.clear();
  surface_->hide();
}

void X11Window::show() {
  if (!state_.layout->visible || mapped_) return;
  if (topmost_) keep_above(xid_, false);
  XMapRaised(display(), xid_);
  mapped_ = true;
  surface_->set_visible();
  surface_->handle(FL_SHOW);
  surface_->redraw();
  leave_first_focus_to_window_manager(*surface_);
  const std::vector<int> order = tab_order(state_);
  if (!order.empty()) {
    const int first = order.front();
    if (boxes_.contains(first)) boxes_[first]->take_focus();
    if (text_boxes_.contains(first)) text_boxes_[first]->take_focus();
  }
  XFlush(display());
}

void X11Window::caption_changed() {
  surface_->copy_label(state_.caption.c_str());  // also _NET_WM_NAME, in UTF-8
  set_names(xid_, state_.caption);
}

void X11Window::picture_changed() { surface_->redraw(); }

void X11Window::window_state_changed(int state) {
  if (state == 1) {
    iconify(xid_);
  } else if (state == 2) {
    maximise(xid_);
  } else if (mapped_) {
    restore(xid_);
  }
  XFlush(display());
}

void X11Window::text_changed(int control) {
  const auto found = text_boxes_.find(control);
  if (found != text_boxes_.end()) found->second->value(state_.controls[control].text.c_str());
}

std::string X11Window::text(int control) {
  const auto found = text_boxes_.find(control);
  return found != text_boxes_.end() ? std::string(found->second->value()) : state_.controls[control].text;
}

void X11Window::tooltip_changed(int control) {
  const std::string tip = drawn_as_written(state_.controls[control].tooltip);
  const auto input = text_boxes_.find(control);
  if (input != text_boxes_.end()) {
    input->second->copy_tooltip(tip.empty() ? nullptr : tip.c_str());
    return;
  }
  Fl_Tooltip::exit(surface_.get());  // a tip on show may point at the old text
  tooltips_[control] = tip;
}

int X11Window::hit_at(int x, int y) const {
  return hit_test(state_, unmagnified(x, scale_), unmagnified(y, scale_), tx_, ty_, false);
}

const char* X11Window::tooltip_of(int control) const {
  const auto found = tooltips_.find(control);
  return found == tooltips_.end() || found->second.empty() ? nullptr : found->second.c_str();
}

void X11Window::image_changed(int control) {
  // Only where the image was, which the skin shows again, and where it is now.
  const Rect now = rect_of(control);
  const auto before = drawn_images_.find(control);
  if (before != drawn_images_.end()) {
    const Rect& r = before->second;
    surface_->damage(FL_DAMAGE_ALL, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  surface_->damage(FL_DAMAGE_ALL, now.left, now.top, now.right - now.left, now.bottom - now.top);
  drawn_images_[control] = now;
}

void X11Window::back_color_changed(int control) {
  const std::optional<Color>& back = state_.controls[control].back;
  if (!back) return;
  if (const auto box = boxes_.find(control); box != boxes_.end()) {
    frames_->queue().drawn_at_once();
    box->second->context().clear(*back);
  }
  if (const auto input = text_boxes_.find(control); input != text_boxes_.end()) input->second->set_back(*back);
}

Hdc X11Window::hdc(int control) {
  const auto found = boxes_.find(control);
  return found == boxes_.end() ? 0 : found->second->hdc();
}

void X11Window::timer_changed(int control) { timers_.update(control); }

void X11Window::begin_frame(std::uint32_t tick) { frames_->queue().begin(tick); }

void X11Window::end_frame() { frames_->queue().end(); }

void X11Window::drop_frames_after(std::uint32_t tick) { frames_->queue().drop_after(tick); }

void X11Window::freeze_frames_after(std::uint32_t tick) {
  frames_->queue().drop_after(tick);
  frames_->queue().send();
}

void X11Window::map_state_changed(bool mapped) {
  if (mapped_) frames_->set_mapped(xid_, mapped);
}

void X11Window::bring_boxes_up_to_date() { frames_->queue().show_due(); }

void X11Window::set_topmost() {
  topmost_ = true;
  keep_above(xid_, mapped_);
}

void X11Window::set_region(std::optional<Region> region) {
  if (region) {
    for (Rect& r : *region) r = magnified(r, scale_);
  }
  set_shape(xid_, region);
  XFlush(display());
}

void X11Window::start_move() {
  if (!mapped_) return;
  move_on_motion(xid_, last_pressed_button(), scale_);
}

void X11Window::on_close_request() {
  // FLTK also calls the window's callback for the Escape key, which closes nothing here.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  request_unload(state_);
}

void X11Window::close_callback(Fl_Widget*, void* window) { static_cast<X11Window*>(window)->on_close_request(); }

}  // namespace platform::x11

namespace platform {

std::unique_ptr<NativeWindow> create_native_window(WindowState& window) {
  x11::display();
  return std::make_unique<x11::X11Window>(window);
}

void end_native() {
  if (fl_display != nullptr) XFlush(fl_display);
  std::_Exit(0);
}

int run() {
  x11::wake_on_continue();
  return Fl::run();
}

}  // namespace platform
