#pragma once

// The text box: a single-line input without border or length limit.

#include <FL/Fl_Input.H>

#include "platform/types.h"
#include "platform/window_state.h"

namespace platform::x11 {

class TextBoxWidget final : public Fl_Input {
 public:
  // Each change of the text by the user raises Change for the control `index` of `window`.
  TextBoxWidget(WindowState& window, int index, const Rect& rect, float twips_per_pixel_y);
  void set_back(Color color);
  int handle(int event) override;

 private:
  static void changed(Fl_Widget* widget, void* data);
  WindowState& window_;
  int index_;
};

}  // namespace platform::x11
