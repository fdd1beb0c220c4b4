#pragma once

#include <cstdint>
#include <string>

#include "platform/forms.h"
#include "platform/types.h"
#include "shutdown/trigger.h"
#include "timing/timing_state.h"
#include "ui/layout.h"

namespace tavrelon::ui {

// The main window with its controls and every value that the program keeps while it runs.
// Each control is looked up once, here, by its name in the layout: a name that the layout
// lacks throws while the window object is built, naming the control.
struct Fshutdown {
  platform::Window window{FshutdownLayout()};

  const platform::Timer display_timer = window.timer("Timer1");  // 100 ms: the read-outs
  const platform::Timer check_timer = window.timer("Timer2");    // 800 ms: the shutdown check
  const platform::PictureBox elapsed_readout = window.picture_box("Pv");
  const platform::PictureBox clock_readout = window.picture_box("Pv1");
  const platform::TextBox target_box = window.text_box("Text1");
  const platform::Image traditional_skin = window.image("Im1");  // held outside the client area
  const platform::Image mode_pointer = window.image("Im5");
  const platform::Image spare_skin = window.image("imgb");  // the skin a double-click swaps in
  const platform::Image minimise_button = window.image("Image1");
  const platform::Image close_button = window.image("Image2");
  const platform::Image shut_down_now_button = window.image("Image3");
  const platform::Image restart_button = window.image("Image4");
  const platform::Label home_page_strip = window.label("Label1");
  const platform::Label mode_column = window.label("Label2");  // over the pointer's column

  timing::TimingState timing;
  shutdown::CheckState check;  // what the previous shutdown check of this run saw
  std::string HomePage;        // the address that the home-page strip opens
  std::int16_t SkinWidth = 0;  // pixels, at 15 twips per pixel
  std::int16_t SkinHeight = 0;
  platform::Hrgn hRgnWindow = 0;  // handed to the window once built
  platform::Picture SkinSwap;     // the skin that last left the background
};

// The loader window: never shown, it only starts the program.
struct Mload {
  platform::Window window{MloadLayout()};
};

}  // namespace tavrelon::ui
