#pragma once

// What the portable form layer keeps of a window, and what it asks of a backend. Each
// backend implements NativeWindow, create_native_window() and the free functions of
// forms.h that are not defined in forms.cpp.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/layout.h"

namespace platform {

struct ControlState {
  const ControlLayout* layout = nullptr;
  std::string text;  // text box: the last text set by the program (the backend owns edits)
  std::string tooltip;
  Picture picture;            // image
  float top = 0;              // twips
  bool enabled = true;        // timer
  std::optional<Color> back;  // picture box, text box: none until the program sets one
  std::array<Handler, kEventCount> handlers;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual Hwnd hwnd() const = 0;
  virtual void show() = 0;
  virtual void caption_changed() = 0;
  virtual void picture_changed() = 0;  // the window's background picture
  virtual void window_state_changed(int state) = 0;
  virtual void text_changed(int control) = 0;  // text box: take ControlState::text
  virtual std::string text(int control) = 0;   // text box: the text as it stands
  virtual void tooltip_changed(int control) = 0;
  virtual void image_changed(int control) = 0;  // picture or top of an image
  virtual void back_color_changed(int control) = 0;
  virtual Hdc hdc(int control) = 0;
  virtual void timer_changed(int control) = 0;  // enabled
};

struct WindowState {
  const WindowLayout* layout = nullptr;
  Window* owner = nullptr;
  std::string caption;
  Picture picture;
  std::vector<ControlState> controls;  // in the layout's order
  Handler on_load;
  UnloadHandler on_unload;
  std::array<Handler, kEventCount> handlers;  // of the window's own background
  std::unique_ptr<NativeWindow> native;       // present while loaded
};

// Backend: creates the window and its controls hidden and starts the enabled timers.
std::unique_ptr<NativeWindow> create_native_window(WindowState& window);
// Backend: stops the process, or the event loop, at once.
void end_native();

// For backends: delivers an event; control -1 is the window's background. Does nothing
// once the program has ended or when the window is not loaded.
void raise(WindowState& window, int control, Event event);
// For backends: a close request from the system unloads the window.
void request_unload(WindowState& window);
bool program_ended();
// For a backend that runs the program more than once in one process (the headless one).
void begin_program();

// Pixel placement of a control at the given twips per pixel, left/top rounded to the
// nearest pixel; an image uses its current top.
Rect pixel_rect(const ControlState& control, float tx, float ty);
// The control that receives a press at a client pixel: windowed controls above
// windowless ones, earlier windowless above later; -1 for the bare background.
int hit_test(const WindowState& window, int x, int y, float tx, float ty, bool windowed_too);

}  // namespace platform
