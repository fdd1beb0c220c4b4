#pragma once

// The window's FLTK side: draws the skin and the images, and turns presses into the
// program's events.

#include <FL/Fl_Window.H>

#include <optional>

#include "platform/linux/linux_double_click.h"

namespace platform::x11 {

class X11Window;

class Surface final : public Fl_Window {
 public:
  Surface(X11Window& owner, int width, int height);
  int handle(int event) override;
  void draw() override;

 private:
  int on_press();
  bool is_second_press(int button);
  int on_release();
  void on_move();
  X11Window& owner_;
  linux_desktop::ClickPairing pairing_;
  std::optional<int> pressed_;  // the image or label under the press, -1 for the background
  int tip_control_ = -2;
};

}  // namespace platform::x11
