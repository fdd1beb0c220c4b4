#pragma once

// The headless machine's state, shared by its calls, its windows, its clock and its screen.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame_timeline.h"
#include "platform/headless/null_machine.h"
#include "platform/window_state.h"
#include "platform/winlike/winlike_token_table.h"

namespace platform::headless {

struct TimerSlot {
  int control = 0;
  std::int64_t next_due = 0;
};

class HeadlessWindow final : public NativeWindow {
 public:
  HeadlessWindow(WindowState& state, Hwnd hwnd);
  ~HeadlessWindow() override;

  Hwnd hwnd() const override { return hwnd_; }
  void show() override;
  void caption_changed() override {}
  void picture_changed() override {}
  void window_state_changed(int state) override { window_state_ = state; }
  void text_changed(int control) override { texts_[control] = state_.controls[control].text; }
  std::string text(int control) override { return texts_[control]; }
  void tooltip_changed(int) override {}
  void image_changed(int) override {}
  void back_color_changed(int control) override;
  Hdc hdc(int control) override;
  void timer_changed(int control) override;
  int frames_ahead() const override;
  void begin_frame(std::uint32_t tick) override;
  void end_frame() override;
  void drop_frames_after(std::uint32_t tick) override;

  // Where a box's clearing and drawing go: the open frame's image, or the box's own.
  BoxImage& drawing_image(int control);
  // What the screen shows of a box now: its latest frame whose tick has come, else the
  // box's own image.
  const BoxImage& shown_image(int control) const;

  WindowState& state() { return state_; }
  void type(int control, std::string text) { texts_[control] = std::move(text); }

  bool visible = false;
  int times_shown = 0;
  bool topmost = false;
  int window_state_ = 0;
  std::optional<std::vector<RoundRect>> region;
  std::map<int, BoxImage> images;                 // drawn at once, by control index
  std::map<int, FrameTimeline<BoxImage>> frames;  // drawn ahead
  std::map<int, TimerSlot> timers;                // by control index
  int focus = -1;

 private:
  BoxImage& begin_box_frame(int control);

  std::optional<std::uint32_t> open_frame_;
  std::vector<int> opened_boxes_;  // the boxes that the open frame has begun
  WindowState& state_;
  Hwnd hwnd_;
  std::map<int, std::string> texts_;
};

struct Machine {
  std::int64_t now = 0;  // ms since reset
  std::uint32_t tick_base = 0;
  std::int64_t profile_read_cost = 0;
  std::int64_t time_of_day_base = 0;
  std::function<void()> clock_changed;  // the program's listener for sets of the clock
  int frames_ahead = 0;
  TimeFormat time_format = TimeFormat::H24;
  std::uint32_t lcid = 1033;
  int code_page = 1252;
  float tpp_x = 15;
  float tpp_y = 15;
  int magnification = 1;  // of every window, as the desktop's scale asks
  std::string app_path = "C:\\Tavrelon";
  std::map<std::string, std::string> files;  // by lower-case path
  bool token_openable = true;
  std::string refusal = "A required privilege is not held by the client.";  // the system's words
  std::vector<std::string> calls;
  bool recording = true;
  bool powered_off = false;
  std::string last_error;             // of the last failed call
  std::vector<std::string> messages;  // shown to the user, in order

  Hwnd next_hwnd = 1001;
  std::map<Hwnd, HeadlessWindow*> windows;
  std::uintptr_t next_object = 0x100;
  std::map<Hrgn, std::vector<RoundRect>> regions;
  std::map<Hdc, std::pair<HeadlessWindow*, int>> hdcs;
  TokenTable tokens;  // its shutdown privilege decides whether ExitWindowsEx powers off

  std::uint32_t tick() const { return tick_base + static_cast<std::uint32_t>(now); }
  void record(std::string call) {
    if (recording) calls.push_back(std::move(call));
  }
};

Machine& machine();
HeadlessWindow& native_of(const Window& window);
HeadlessWindow* window_of(Hwnd hwnd);
// The index of a control by its name in the layout; throws where there is none.
int control_index(const Window& window, std::string_view name);
std::string lower(std::string_view path);

// A request to the operating system as recorded: its name and arguments, e.g.
// "SetWindowPos(1001,-1,0,0,0,0,3)".
template <typename... Args>
std::string call_text(std::string_view name, const Args&... args) {
  std::ostringstream out;
  out << name << '(';
  const char* separator = "";
  ((out << separator << args, separator = ","), ...);
  (void)separator;  // unused when there are no arguments
  out << ')';
  return out.str();
}

template <typename... Args>
void record(std::string_view name, const Args&... args) {
  if (machine().recording) machine().record(call_text(name, args...));
}

}  // namespace platform::headless
