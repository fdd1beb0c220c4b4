#pragma once

// A top-level X window with what the window manager needs to know of it, and the
// requests that the program makes of the window manager.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winlike/winlike_region_shape.h"

namespace platform::x11 {

using winlike::Region;  // a window's shape is a region with the system's pixel rules

struct TopLevel {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  std::string_view icon;  // picture resource
};

// Created unmapped, with FLTK's event mask so that FLTK can drive it: no decorations but
// a taskbar entry, fixed size, the position given, WM_CLASS, _NET_WM_PID, the close
// request, the window manager's focus offer and the icon.
::Window create_top_level(const TopLevel& top_level);

// WM_NAME and WM_ICON_NAME as X expects them: Latin-1 STRING where the text fits, else
// COMPOUND_TEXT. The toolkit writes UTF-8 bytes there, which a window list reading them shows
// as Latin-1.
void set_names(::Window window, const std::string& utf8);
std::vector<XRectangle> x_rectangles(const Region& region);
// The window's bounding and input shape; nullopt removes the shape.
void set_shape(::Window window, const std::optional<Region>& region);
// An empty input shape: presses and moves fall through to what lies beneath.
void set_no_input(::Window window);
// Iconic, or in the scratchpad where the window manager keeps minimised windows there.
void iconify(::Window window);
void restore(::Window window);
void maximise(::Window window);

}  // namespace platform::x11
