#pragma once

// The text box: a single-line input without border or length limit.

#include <FL/Fl_Input.H>

#include "platform/types.h"
#include "platform/window_state.h"

namespace platform::x11 {

class TextBoxWidget final : public Fl_Input {
 public:
  TextBoxWidget(const ControlState& control, const Rect& rect, float twips_per_pixel_y);
  void set_back(Color color);
  int handle(int event) override;
};

}  // namespace platform::x11
