#pragma once

// A window of the program: an FLTK window on an X window of its own making, with the
// picture boxes and the text box as widgets and the windowless controls drawn on it.

#include <FL/Fl_Window.H>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/form_rules.h"
#include "platform/window_state.h"
#include "platform/winlike/winlike_region_shape.h"
#include "platform/x11/x11_picture_box.h"
#include "platform/x11/x11_text_box.h"
#include "platform/x11/x11_timers.h"
#include "platform/x11/x11_window_frames.h"

namespace platform::x11 {

using winlike::Region;  // a window's shape is a region with the system's pixel rules

class Surface;

class X11Window final : public NativeWindow {
 public:
  explicit X11Window(WindowState& state);
  ~X11Window() override;

  Hwnd hwnd() const override { return static_cast<Hwnd>(xid_); }
  void show() override;
  void caption_changed() override;
  void picture_changed() override;
  void window_state_changed(int state) override;
  void text_changed(int control) override;
  std::string text(int control) override;
  void tooltip_changed(int control) override;
  void image_changed(int control) override;
  void back_color_changed(int control) override;
  Hdc hdc(int control) override;
  void timer_changed(int control) override;
  // Frames at their own times where the X server has the Present extension; else none.
  int frames_ahead() const override { return frames_ ? frames_->queue().frames_ahead() : 0; }
  void begin_frame(std::uint32_t tick) override;
  void end_frame() override;
  void drop_frames_after(std::uint32_t tick) override;
  void freeze_frames_after(std::uint32_t tick) override;
  // Mapped or unmapped by the server (shown, minimised, restored).
  void map_state_changed(bool mapped);
  // Before a repaint: the boxes' images as due now.
  void bring_boxes_up_to_date();

  // For the system calls.
  void set_topmost();
  void set_region(std::optional<Region> region);
  // After the whole window is drawn, on a visual with alpha: the panel opaque, the corners
  // outside its shape transparent.
  void set_panel_alpha();
  void start_move();

  WindowState& state() { return state_; }
  // Where a control lies in the window as the screen shows it, magnified.
  Rect rect_of(int control) const { return magnified(pixel_rect(state_.controls[control], tx_, ty_), scale_); }
  // The image or label under a pixel of the window, -1 for the bare background.
  int hit_at(int x, int y) const;
  int scale() const { return scale_; }
  const char* tooltip_of(int control) const;

 private:
  void on_close_request();
  static void close_callback(Fl_Widget* widget, void* window);

  WindowState& state_;
  float tx_;
  float ty_;
  int scale_;  // the desktop's magnification of every pixel
  std::unique_ptr<Surface> surface_;
  std::map<int, std::unique_ptr<PictureBoxWidget>> boxes_;
  std::map<int, std::unique_ptr<TextBoxWidget>> text_boxes_;
  std::map<int, std::string> tooltips_;  // windowless controls, as FLTK draws them; it keeps the pointers
  std::map<int, Rect> drawn_images_;     // where each image was last shown
  std::unique_ptr<WindowFrames> frames_;
  Timers timers_;
  std::optional<Region> shape_;  // magnified
  unsigned long xid_ = 0;
  bool mapped_ = false;
  bool topmost_ = false;
};

}  // namespace platform::x11
