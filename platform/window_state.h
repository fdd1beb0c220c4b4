#pragma once

// What the portable form layer keeps of a window, and the calls by which a backend hands
// events back to it (forms.cpp defines them). What a backend provides, and every seam
// between the two, is listed in backend.h.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/form_layout.h"
#include "platform/forms.h"

namespace platform {

struct ControlState {
  const ControlLayout* layout = nullptr;
  std::string text;  // text box: the last text set by the program (the backend owns edits)
  std::string tooltip;
  Picture picture;            // image
  float top = 0;              // twips
  bool enabled = true;        // timer
  int interval_ms = 0;        // timer: from the layout, until the program sets another
  std::optional<Color> back;  // picture box, text box: none until the program sets one
  std::array<Handler, kEventCount> handlers;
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

// For backends: delivers an event; control -1 is the window's background. Does nothing
// once the program has ended or when the window is not loaded.
void raise(WindowState& window, int control, Event event);
// For backends: a close request from the system unloads the window.
void request_unload(WindowState& window);
bool program_ended();
// For a backend that runs the program more than once in one process (the headless one).
void begin_program();

}  // namespace platform
