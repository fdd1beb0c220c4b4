#pragma once

#include <cstdint>
#include <string>

#include "platform/forms.h"
#include "platform/types.h"
#include "ui/layout.h"

namespace tavrelon::ui {

// The main window with its controls and every value that the program keeps while it runs.
struct Fshutdown {
  platform::Window window{FshutdownLayout()};

  std::int32_t StartTick = 0;  // tick reading at which timing started
  bool ElapsedCapped = false;  // timing has run past the longest elapsed time shown
  std::string HomePage;        // the address that the home-page strip opens
  std::int16_t SkinWidth = 0;  // pixels, at 15 twips per pixel
  std::int16_t SkinHeight = 0;
  platform::Hrgn hRgnWindow = 0;  // handed to the window once built
  platform::Hrgn hRgnWork = 0;
  platform::Hrgn hRgnRound = 0;
  platform::Picture SkinSwap;  // the skin that last left the background

  platform::PictureBox Pv() { return window.picture_box("Pv"); }
  platform::PictureBox Pv1() { return window.picture_box("Pv1"); }
  platform::TextBox Text1() { return window.text_box("Text1"); }
  platform::Image Im1() { return window.image("Im1"); }
  platform::Image Im5() { return window.image("Im5"); }
  platform::Image imgb() { return window.image("imgb"); }
  platform::Image Image1() { return window.image("Image1"); }
  platform::Image Image2() { return window.image("Image2"); }
  platform::Image Image3() { return window.image("Image3"); }
  platform::Image Image4() { return window.image("Image4"); }
  platform::Label Label1() { return window.label("Label1"); }
  platform::Label Label2() { return window.label("Label2"); }
  platform::Timer Timer1() { return window.timer("Timer1"); }
  platform::Timer Timer2() { return window.timer("Timer2"); }
};

// The loader window: never shown, it only starts the program.
struct Mload {
  platform::Window window{MloadLayout()};
};

}  // namespace tavrelon::ui
