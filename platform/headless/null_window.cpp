// The headless machine's windows, and the user's input to them.

#include <algorithm>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/headless/null_internal.h"

namespace platform {

namespace headless {

// Gives null for an unknown handle, which lets the calls that take a handle report failure instead
// of throwing.
HeadlessWindow* window_of(Hwnd hwnd) {
  const auto found = machine().windows.find(hwnd);
  return found == machine().windows.end() ? nullptr : found->second;
}

// An unloaded window has a null native pointer; the cast then gives null too, and this throws.
// Callers that must cope with unloaded windows check loaded first.
HeadlessWindow& native_of(const Window& window) {
  auto* native = dynamic_cast<HeadlessWindow*>(window.state().native.get());
  if (native == nullptr) throw std::logic_error("window is not loaded");
  return *native;
}

HeadlessWindow::HeadlessWindow(WindowState& state, Hwnd hwnd) : state_(state), hwnd_(hwnd) {
  // The machine keeps a plain pointer to this object, so the destructor has to take it out again.
  machine().windows[hwnd_] = this;
  for (int i = 0; i < static_cast<int>(state.controls.size()); ++i) {
    const ControlState& c = state.controls[i];
    if (c.layout->kind == ControlKind::TextBox) texts_[i] = c.text;
    // Naming the entry creates a blank image, which shown_image relies on: it reads with at(),
    // which throws for a missing key.
    if (c.layout->kind == ControlKind::PictureBox) images[i];
    // A timer enabled from the start gets no later change to set it going, so it is announced
    // here.
    if (c.layout->kind == ControlKind::Timer && c.enabled) timer_changed(i);
  }
  machine().record("CreateWindow(" + std::string(state.layout->name) + ")");
}

HeadlessWindow::~HeadlessWindow() {
  machine().record("DestroyWindow(" + std::string(state_.layout->name) + ")");
  machine().windows.erase(hwnd_);
  // Device contexts hold a pointer to their window. With them gone, drawing through an old handle
  // finds nothing and returns 0.
  std::erase_if(machine().hdcs, [this](const auto& entry) { return entry.second.first == this; });
}

void HeadlessWindow::show() {
  machine().record("ShowWindow(" + std::string(state_.layout->name) + ")");
  visible = true;
  ++times_shown;
  // A focus below zero means none. Only then is the first control in tab order chosen, so showing
  // the window again keeps the user's place.
  if (focus < 0) focus = next_in_tab_order(state_, -1);
}

bool loaded(const Window& window) { return window.state().native != nullptr; }
bool visible(const Window& window) { return loaded(window) && native_of(window).visible; }
// This and visible answer for an unloaded window as well; the queries below throw for one.
int times_shown(const Window& window) { return loaded(window) ? native_of(window).times_shown : 0; }
bool topmost(const Window& window) { return native_of(window).topmost; }
int window_state(const Window& window) { return native_of(window).window_state_; }
std::optional<std::vector<RoundRect>> region(const Window& window) { return native_of(window).region; }

// Finds the first control of that name by its place in the list, the index that events, images and
// texts are keyed by. An unknown name throws.
int control_index(const Window& window, std::string_view name) {
  const auto& controls = window.state().controls;
  for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
    if (controls[i].layout->name == name) return i;
  }
  throw std::out_of_range("no such control: " + std::string(name));
}

namespace {

// Input is dropped silently once the window is unloaded, the program has ended or the machine is
// off.
bool accepts_input(const Window& window) { return loaded(window) && !program_ended() && !machine().powered_off; }

// A press and release of the left button on what the hit test found.
void press_and_click(Window& window, int hit) {
  WindowState& state = window.state();
  // A negative hit is the bare background, which gets a press but no Click.
  if (hit < 0) {
    raise(state, -1, Event::MouseDown);
    return;
  }
  const ControlKind kind = state.controls[hit].layout->kind;
  if (kind == ControlKind::PictureBox) {
    raise(state, hit, Event::MouseDown);
  } else if (kind == ControlKind::TextBox) {
    // A text box only takes the focus; no event is raised for it here.
    native_of(window).focus = hit;
  } else {
    raise(state, hit, Event::Click);
  }
}

// The program's pixel under a pixel of the magnified window.
int program_pixel(int screen_pixel) { return unmagnified(screen_pixel, machine().magnification); }

// Whether a pixel lies in the client area and in the window's region, if it has one.
bool in_region(const Window& window, int x, int y) {
  const platform::WindowLayout& layout = *window.state().layout;
  // The far edges are exclusive: in a client area 200 pixels wide, x runs from 0 to 199.
  if (x < 0 || y < 0 || x >= pixels(layout.client_width, machine().tpp_x) ||
      y >= pixels(layout.client_height, machine().tpp_y)) {
    return false;
  }
  const auto& region = native_of(window).region;
  // No region means the whole client area counts, whereas a region with no shapes contains no
  // pixel at all.
  if (!region) return true;
  return std::any_of(region->begin(), region->end(), [&](const RoundRect& r) {
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
    // Outside the corner ellipses, measured from the nearest corner's ellipse centre.
    const double rx = r.ellipse_width / 2.0;
    const double ry = r.ellipse_height / 2.0;
    // Plain rectangles carry ellipse sizes of 0; they have no corners to cut, and the divisions
    // below need nonzero radii.
    if (rx <= 0 || ry <= 0) return true;
    // The pixel's centre is clamped to the span between the ellipse centres, so away from the
    // corners the distance is 0. For a shape from 0 to 100 both ways with 20 by 20 ellipses, pixel
    // (2, 2) has centre 2.5 and clamps to 10: dx and dy are -0.75, the sum 1.125, outside. Pixel
    // (3, 3) gives 0.845, inside.
    const double cx = x + 0.5 < r.left + rx ? r.left + rx : (x + 0.5 > r.right - rx ? r.right - rx : x + 0.5);
    const double cy = y + 0.5 < r.top + ry ? r.top + ry : (y + 0.5 > r.bottom - ry ? r.bottom - ry : y + 0.5);
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  });
}

}  // namespace

std::string tooltip(const Window& window, std::string_view control) {
  return window.state().controls[control_index(window, control)].tooltip;
}

std::optional<Color> back_color(const Window& window, std::string_view control) {
  return window.state().controls[control_index(window, control)].back;
}

// The name of the focused control, or an empty string when none has the focus.
std::string focus(const Window& window) {
  const int index = native_of(window).focus;
  return index < 0 ? std::string() : std::string(window.state().controls[index].layout->name);
}

// Raises Click on the named control directly, with no hit test and no change of focus; click_at
// goes by position instead.
void click(Window& window, std::string_view control) {
  if (accepts_input(window)) raise(window.state(), control_index(window, control), Event::Click);
}

void press(Window& window, std::string_view control) {
  if (!accepts_input(window)) return;
  // An empty name stands for the form itself, passed on as index -1.
  raise(window.state(), control.empty() ? -1 : control_index(window, control), Event::MouseDown);
}

void double_click(Window& window) {
  if (!accepts_input(window)) return;
  raise(window.state(), -1, Event::MouseDown);
  raise(window.state(), -1, Event::DblClick);
}

void click_at(Window& window, int screen_x, int screen_y) {
  const int x = program_pixel(screen_x);
  const int y = program_pixel(screen_y);
  // The region is tested in the program's pixels, so the screen position must be unmagnified
  // first.
  if (!accepts_input(window) || !in_region(window, x, y)) return;
  press_and_click(window, hit_test(window.state(), x, y, machine().tpp_x, machine().tpp_y, true));
}

void double_click_at(Window& window, int screen_x, int screen_y) {
  const int x = program_pixel(screen_x);
  const int y = program_pixel(screen_y);
  if (!accepts_input(window) || !in_region(window, x, y)) return;
  // Found once, before any handler runs, so both presses go to the same control even if the first
  // one moves things.
  const int hit = hit_test(window.state(), x, y, machine().tpp_x, machine().tpp_y, true);
  // The first press and release act as one click; the second press is the double-click, of
  // the bare background or of an image or label (a picture box takes it as a press).
  press_and_click(window, hit);
  // Controls with a window of their own get the second press as another plain press, and no
  // DblClick.
  if (hit >= 0 && is_windowed(window.state().controls[hit].layout->kind)) {
    press_and_click(window, hit);
    return;
  }
  // Checked again because a handler of the first click may have closed the window or ended the
  // program.
  if (accepts_input(window)) raise(window.state(), hit, Event::DblClick);
}

void type_text(Window& window, std::string_view control, std::string text) {
  if (!accepts_input(window)) return;
  const int index = control_index(window, control);
  // Focus and text are dealt with before Change is raised, so its handler runs after both.
  native_of(window).focus = index;
  native_of(window).type(index, std::move(text));
  raise(window.state(), index, Event::Change);
}

void press_tab(Window& window) {
  if (!accepts_input(window)) return;
  HeadlessWindow& native = native_of(window);
  native.focus = next_in_tab_order(window.state(), native.focus);
}

void close_request(Window& window) {
  // Goes through the form's unload request rather than destroying the window here.
  if (accepts_input(window)) request_unload(window.state());
}

}  // namespace headless

using headless::machine;
using headless::record;

bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  record("SetWindowPos", hwnd, insert_after, x, y, cx, cy, flags);
  auto* window = headless::window_of(hwnd);
  if (window == nullptr) return false;
  // Only HWND_TOPMOST has an effect on the window; position, size and flags are just recorded.
  if (insert_after == HWND_TOPMOST) window->topmost = true;
  return true;
}

int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw) {
  record("SetWindowRgn", hwnd, region, redraw ? -1 : 0);
  auto* window = headless::window_of(hwnd);
  if (window == nullptr) return 0;
  // A zero handle takes the region away, making the whole client area count again.
  if (region == 0) {
    window->region.reset();
    return 1;
  }
  const auto found = machine().regions.find(region);
  if (found == machine().regions.end()) return 0;
  window->region = found->second;  // the window takes the region over
  // The shapes now belong to the window, so the handle is dropped and later calls with it fail.
  machine().regions.erase(found);
  return 1;
}

bool ReleaseCapture() {
  record("ReleaseCapture");
  return true;
}

std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam) {
  record("SendMessageA", hwnd, message, wparam, lparam);
  // The message is only recorded; it reaches no window.
  return 0;
}

std::unique_ptr<NativeWindow> create_native_window(WindowState& window) {
  // The caller owns the window, whose constructor registers it under the new handle.
  return std::make_unique<headless::HeadlessWindow>(window, machine().next_hwnd++);
}

}  // namespace platform
