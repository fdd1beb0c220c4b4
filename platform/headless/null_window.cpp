// The windows, timers and input of the headless machine.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/form_rules.h"
#include "platform/headless/null_internal.h"

namespace platform {

namespace {

headless::Machine g_machine;
bool g_ended_native = false;

}  // namespace

namespace headless {

Machine& machine() { return g_machine; }

std::string lower(std::string_view path) {
  std::string out(path);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

HeadlessWindow& native_of(const Window& window) {
  auto* native = dynamic_cast<HeadlessWindow*>(window.state().native.get());
  if (native == nullptr) throw std::logic_error("window is not loaded");
  return *native;
}

HeadlessWindow::HeadlessWindow(WindowState& state, Hwnd hwnd) : state_(state), hwnd_(hwnd) {
  machine().windows[hwnd_] = this;
  for (int i = 0; i < static_cast<int>(state.controls.size()); ++i) {
    const ControlState& c = state.controls[i];
    if (c.layout->kind == ControlKind::TextBox) texts_[i] = c.text;
    if (c.layout->kind == ControlKind::PictureBox) images[i];
    if (c.layout->kind == ControlKind::Timer && c.enabled) timer_changed(i);
  }
  machine().record("CreateWindow(" + std::string(state.layout->name) + ")");
}

HeadlessWindow::~HeadlessWindow() {
  machine().record("DestroyWindow(" + std::string(state_.layout->name) + ")");
  machine().windows.erase(hwnd_);
  std::erase_if(machine().hdcs, [this](const auto& entry) { return entry.second.first == this; });
}

void HeadlessWindow::show() {
  machine().record("ShowWindow(" + std::string(state_.layout->name) + ")");
  visible = true;
  ++times_shown;
  if (focus < 0) focus = next_in_tab_order(state_, -1);
}

void HeadlessWindow::back_color_changed(int control) {
  if (state_.controls[control].layout->kind != ControlKind::PictureBox) return;
  BoxImage& image = drawing_image(control);
  image.back = state_.controls[control].back;
  image.drawn.clear();
  ++image.clears;
}

Hdc HeadlessWindow::hdc(int control) {
  for (const auto& [hdc, target] : machine().hdcs) {
    if (target.first == this && target.second == control) return hdc;
  }
  const Hdc hdc = machine().next_object++;
  machine().hdcs[hdc] = {this, control};
  return hdc;
}

void HeadlessWindow::timer_changed(int control) {
  const ControlState& c = state_.controls[control];
  if (c.enabled) {
    timers[control] = {control, machine().now + c.interval_ms};
  } else {
    timers.erase(control);
  }
}

namespace {

bool come(std::uint32_t tick) { return ticks_after(machine().tick(), tick) >= 0; }

}  // namespace

int HeadlessWindow::frames_ahead() const { return machine().frames_ahead; }

void HeadlessWindow::begin_frame(std::uint32_t tick) {
  if (open_frame_) throw std::logic_error("a frame is open already");
  // Without a screen that shows frames at their times, a frame is drawn at once.
  if (machine().frames_ahead <= 0) return;
  std::vector<std::uint32_t> ahead{tick};
  for (const auto& [control, timeline] : frames) {
    for (const auto& frame : timeline) {
      if (!come(frame.tick) && std::find(ahead.begin(), ahead.end(), frame.tick) == ahead.end()) {
        ahead.push_back(frame.tick);
      }
    }
  }
  if (!come(tick) && static_cast<int>(ahead.size()) > machine().frames_ahead) {
    throw std::logic_error("more frames ahead than the screen takes");
  }
  open_frame_ = tick;
  opened_boxes_.clear();
}

void HeadlessWindow::end_frame() { open_frame_.reset(); }

void HeadlessWindow::drop_frames_after(std::uint32_t tick) {
  for (auto& [control, timeline] : frames) timeline.drop_after(tick);
}

BoxImage& HeadlessWindow::drawing_image(int control) {
  if (!open_frame_) {
    // Drawn at once, it replaces on screen every frame that has come.
    frames[control].take_through(machine().tick());
    return images[control];
  }
  if (std::find(opened_boxes_.begin(), opened_boxes_.end(), control) == opened_boxes_.end()) {
    opened_boxes_.push_back(control);
    return begin_box_frame(control);
  }
  if (BoxImage* const image = frames[control].find(*open_frame_)) return *image;
  throw std::logic_error("the open frame was dropped");
}

// A box's new frame starts as the frame of that box before it, and replaces one queued for
// the same tick.
BoxImage& HeadlessWindow::begin_box_frame(int control) {
  FrameTimeline<BoxImage>& timeline = frames[control];
  timeline.drop_superseded(machine().tick());
  const std::uint32_t tick = *open_frame_;
  const FrameTimeline<BoxImage>::Frame* const before = timeline.shown_at(tick - 1);
  return *timeline.put(tick, before != nullptr ? before->shows : images[control]);
}

const BoxImage& HeadlessWindow::shown_image(int control) const {
  const auto found = frames.find(control);
  if (found != frames.end()) {
    if (const FrameTimeline<BoxImage>::Frame* const frame = found->second.shown_at(machine().tick())) {
      return frame->shows;
    }
  }
  return images.at(control);
}

void reset() {
  g_machine = Machine{};
  g_ended_native = false;
  begin_program();
}

void set_tick_count(std::uint32_t tick) { g_machine.tick_base = tick - static_cast<std::uint32_t>(g_machine.now); }

void advance(std::int64_t ms) {
  const std::int64_t until = g_machine.now + ms;
  for (;;) {
    if (program_ended() || g_machine.powered_off) break;
    HeadlessWindow* due_window = nullptr;
    const TimerSlot* due = nullptr;
    for (const auto& [hwnd, window] : g_machine.windows) {
      for (const auto& [control, slot] : window->timers) {
        if (slot.next_due <= until && (due == nullptr || slot.next_due < due->next_due)) {
          due = &slot;
          due_window = window;
        }
      }
    }
    if (due == nullptr) break;
    const int control = due->control;
    g_machine.now = std::max(g_machine.now, due->next_due);
    due_window->timers[control].next_due += due_window->state().controls[control].interval_ms;
    raise(due_window->state(), control, Event::Tick);
  }
  g_machine.now = std::max(g_machine.now, until);
}

void stall(std::int64_t ms) {
  g_machine.now += ms;
  for (const auto& [hwnd, window] : g_machine.windows) {
    for (auto& [control, slot] : window->timers) slot.next_due = std::max(slot.next_due, g_machine.now);
  }
}

void set_profile_read_cost(std::int64_t ms) { g_machine.profile_read_cost = ms; }

void set_time_of_day(std::int64_t ms_since_midnight, TimeFormat format) {
  g_machine.time_of_day_base = ms_since_midnight - g_machine.now;
  g_machine.time_format = format;
}

void set_frames_ahead(int n) { g_machine.frames_ahead = n; }

void set_locale(std::uint32_t lcid) { g_machine.lcid = lcid; }
void set_code_page(int code_page) { g_machine.code_page = code_page; }
void set_twips_per_pixel(float x, float y) {
  g_machine.tpp_x = x;
  g_machine.tpp_y = y;
}
void set_desktop_dpi_setting(std::string_view setting) {
  g_machine.magnification = magnification_for_dpi_setting(setting);
}
void set_app_path(std::string path) { g_machine.app_path = std::move(path); }
void put_file(const std::string& path, std::string bytes) { g_machine.files[lower(path)] = std::move(bytes); }
void set_token_openable(bool openable) { g_machine.token_openable = openable; }
void set_refusal(std::string reason) { g_machine.refusal = std::move(reason); }

const std::vector<std::string>& calls() { return g_machine.calls; }

std::vector<std::string> calls_named(std::string_view name) {
  std::vector<std::string> out;
  for (const std::string& call : g_machine.calls) {
    if (call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(') {
      out.push_back(call);
    }
  }
  return out;
}

void clear_calls() { g_machine.calls.clear(); }
void set_recording(bool on) { g_machine.recording = on; }
bool ended() { return program_ended(); }
bool powered_off() { return g_machine.powered_off; }
const std::vector<std::string>& messages() { return g_machine.messages; }
int live_regions() { return static_cast<int>(g_machine.regions.size()); }

bool loaded(const Window& window) { return window.state().native != nullptr; }
bool visible(const Window& window) { return loaded(window) && native_of(window).visible; }
int times_shown(const Window& window) { return loaded(window) ? native_of(window).times_shown : 0; }
bool topmost(const Window& window) { return native_of(window).topmost; }
int window_state(const Window& window) { return native_of(window).window_state_; }
std::optional<std::vector<RoundRect>> region(const Window& window) { return native_of(window).region; }

namespace {

int control_index(const Window& window, std::string_view name) {
  const auto& controls = window.state().controls;
  for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
    if (controls[i].layout->name == name) return i;
  }
  throw std::out_of_range("no such control: " + std::string(name));
}

bool accepts_input(const Window& window) { return loaded(window) && !program_ended() && !g_machine.powered_off; }

// A press and release of the left button on what the hit test found.
void press_and_click(Window& window, int hit) {
  WindowState& state = window.state();
  if (hit < 0) {
    raise(state, -1, Event::MouseDown);
    return;
  }
  const ControlKind kind = state.controls[hit].layout->kind;
  if (kind == ControlKind::PictureBox) {
    raise(state, hit, Event::MouseDown);
  } else if (kind == ControlKind::TextBox) {
    native_of(window).focus = hit;
  } else {
    raise(state, hit, Event::Click);
  }
}

// The program's pixel under a pixel of the magnified window.
int program_pixel(int screen_pixel) { return unmagnified(screen_pixel, g_machine.magnification); }

// Whether a pixel lies in the client area and in the window's region, if it has one.
bool in_region(const Window& window, int x, int y) {
  const platform::WindowLayout& layout = *window.state().layout;
  if (x < 0 || y < 0 || x >= pixels(layout.client_width, g_machine.tpp_x) ||
      y >= pixels(layout.client_height, g_machine.tpp_y)) {
    return false;
  }
  const auto& region = native_of(window).region;
  if (!region) return true;
  return std::any_of(region->begin(), region->end(), [&](const RoundRect& r) {
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
    // Outside the corner ellipses, measured from the nearest corner's ellipse centre.
    const double rx = r.ellipse_width / 2.0;
    const double ry = r.ellipse_height / 2.0;
    if (rx <= 0 || ry <= 0) return true;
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

const BoxImage& box_image(const Window& window, std::string_view control) {
  return native_of(window).shown_image(control_index(window, control));
}

std::string focus(const Window& window) {
  const int index = native_of(window).focus;
  return index < 0 ? std::string() : std::string(window.state().controls[index].layout->name);
}

void click(Window& window, std::string_view control) {
  if (accepts_input(window)) raise(window.state(), control_index(window, control), Event::Click);
}

void press(Window& window, std::string_view control) {
  if (!accepts_input(window)) return;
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
  if (!accepts_input(window) || !in_region(window, x, y)) return;
  press_and_click(window, hit_test(window.state(), x, y, g_machine.tpp_x, g_machine.tpp_y, true));
}

void double_click_at(Window& window, int screen_x, int screen_y) {
  const int x = program_pixel(screen_x);
  const int y = program_pixel(screen_y);
  if (!accepts_input(window) || !in_region(window, x, y)) return;
  const int hit = hit_test(window.state(), x, y, g_machine.tpp_x, g_machine.tpp_y, true);
  // The first press and release act as one click; the second press is the double-click, of
  // the bare background or of an image or label (a picture box takes it as a press).
  press_and_click(window, hit);
  if (hit >= 0 && is_windowed(window.state().controls[hit].layout->kind)) {
    press_and_click(window, hit);
    return;
  }
  if (accepts_input(window)) raise(window.state(), hit, Event::DblClick);
}

void type_text(Window& window, std::string_view control, std::string text) {
  if (!accepts_input(window)) return;
  const int index = control_index(window, control);
  native_of(window).focus = index;
  native_of(window).type(index, std::move(text));
}

void press_tab(Window& window) {
  if (!accepts_input(window)) return;
  HeadlessWindow& native = native_of(window);
  native.focus = next_in_tab_order(window.state(), native.focus);
}

void close_request(Window& window) {
  if (accepts_input(window)) request_unload(window.state());
}

}  // namespace headless

std::unique_ptr<NativeWindow> create_native_window(WindowState& window) {
  return std::make_unique<headless::HeadlessWindow>(window, g_machine.next_hwnd++);
}

void end_native() {
  g_ended_native = true;
  g_machine.record("end");
}

int run() { return 0; }

}  // namespace platform
