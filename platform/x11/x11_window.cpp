#include "platform/x11/x11_window.h"
#include "platform/form_rules.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/winlike/winlike_region_store.h"
#include "platform/x11/x11_first_place.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_keep_above.h"
#include "platform/x11/x11_label_text.h"
#include "platform/x11/x11_pictures.h"
#include "platform/x11/x11_surface.h"
#include "platform/x11/x11_tool_tips.h"
#include "platform/x11/x11_visual.h"
#include "platform/x11/x11_window_move.h"
#include "platform/x11/x11_x_window.h"

namespace platform::x11 {

namespace {

std::map<Hwnd, X11Window*>& windows() {
  static std::map<Hwnd, X11Window*> all;
  return all;
}

}  // namespace

X11Window* window_of(Hwnd hwnd) {
  const auto found = windows().find(hwnd);
  return found == windows().end() ? nullptr : found->second;
}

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
      auto input = std::make_unique<TextBoxWidget>(state, i, r, ty_ / static_cast<float>(scale_));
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
  if (windows_have_alpha() && region) {
    // What the old shape let show outside the new one becomes transparent, as the corners;
    // what the new one uncovers comes exposed and is drawn.
    clear_pixels(xid_, x_rectangles(winlike::region_outside(*region, surface_->w(), surface_->h())));
  }
  set_shape(xid_, region);
  shape_ = std::move(region);
  XFlush(display());
}

void X11Window::set_panel_alpha() {
  if (!windows_have_alpha()) return;
  const int width = surface_->w();
  const int height = surface_->h();
  if (!shape_) {
    set_alpha(xid_, x_rectangles(winlike::rect_region(0, 0, width, height)), true);
    return;
  }
  set_alpha(xid_, x_rectangles(*shape_), true);
  // Where the server has no shape, or the compositor shows none: the toolkit's colours in
  // the corners would add to what lies beneath, so those pixels are cleared whole.
  clear_pixels(xid_, x_rectangles(winlike::region_outside(*shape_, width, height)));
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

namespace {

constexpr Hwnd kNotTopmost = -2;

}  // namespace

bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  x11::X11Window* const window = x11::window_of(hwnd);
  if (window == nullptr) return false;
  if (insert_after == HWND_TOPMOST) window->set_topmost();
  (void)kNotTopmost;  // the program never takes the topmost placement back
  Display* const d = x11::display();
  const auto xid = static_cast<::Window>(static_cast<std::uint32_t>(hwnd));
  if ((flags & SWP_NOMOVE) == 0) XMoveWindow(d, xid, x, y);
  if ((flags & SWP_NOSIZE) == 0 && cx > 0 && cy > 0) {
    XResizeWindow(d, xid, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
  }
  return true;
}

int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw) {
  (void)redraw;  // the X server repaints what the shape uncovers
  x11::X11Window* const window = x11::window_of(hwnd);
  if (window == nullptr) return 0;
  if (region == 0) {
    window->set_region(std::nullopt);
    return 1;
  }
  std::optional<x11::Region> taken = winlike::take_region(region);  // the window owns it from now on
  if (!taken) return 0;
  window->set_region(std::move(taken));
  return 1;
}

bool ReleaseCapture() {
  // The press's pointer grab is let go when the window manager's move starts, on the
  // pointer's first motion: let go at the press, the motion could go to another window.
  return true;
}

std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam) {
  (void)lparam;
  x11::X11Window* const window = x11::window_of(hwnd);
  if (window == nullptr) return 0;
  if (message == WM_NCLBUTTONDOWN && wparam == HTCAPTION) window->start_move();
  return 0;
}

std::unique_ptr<NativeWindow> create_native_window(WindowState& window) {
  x11::display();
  return std::make_unique<x11::X11Window>(window);
}

}  // namespace platform
