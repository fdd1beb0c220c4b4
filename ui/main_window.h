#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms.h"
#include "ui/layout.h"

namespace tavrelon::ui {

// The main window with its controls; the program's values are kept apart from it.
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
};

// Which key of the settings file's language section holds which text of the main window: its
// tool tips, and sh5 its caption.
struct LanguageText {
  const char* key;
  std::function<void(std::string)> apply;
};
inline std::vector<LanguageText> LanguageTexts(Fshutdown& f) {
  return {
      {"sh1", [&f](std::string t) { f.shut_down_now_button.set_tooltip(std::move(t)); }},
      {"sh2", [&f](std::string t) { f.restart_button.set_tooltip(std::move(t)); }},
      {"sh3", [&f](std::string t) { f.minimise_button.set_tooltip(std::move(t)); }},
      {"sh4", [&f](std::string t) { f.close_button.set_tooltip(std::move(t)); }},
      {"sh5", [&f](std::string t) { f.window.set_caption(std::move(t)); }},
      {"sh6", [&f](std::string t) { f.target_box.set_tooltip(std::move(t)); }},
      {"sh7", [&f](std::string t) { f.mode_column.set_tooltip(std::move(t)); }},
      {"sh8", [&f](std::string t) { f.home_page_strip.set_tooltip(std::move(t)); }},
  };
}

// The loader window: never shown, it only starts the program.
struct Mload {
  platform::Window window{MloadLayout()};
};

}  // namespace tavrelon::ui
