#pragma once

// A window and its controls as static data, from which the form layer creates them.
// Places and sizes are in twips (1/1440 inch) from the client area's top-left corner.

#include <span>
#include <string_view>

#include "platform/types.h"

namespace platform {

enum class ControlKind { Timer, PictureBox, TextBox, Image, Label };

struct Font {
  std::string_view face;  // empty: the platform's default
  float size_pt = 0;
  int weight = 400;
};

struct ControlLayout {
  std::string_view name;
  ControlKind kind = ControlKind::Label;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  Color fore{};
  Font font{};
  std::string_view picture{};  // resource name of the picture an image shows
  std::string_view tooltip{};
  std::string_view text{};
  int interval_ms = 0;  // timers; enabled from creation
  int tab_index = -1;   // -1: never takes the focus
};

struct WindowLayout {
  std::string_view name;
  int client_width = 0;
  int client_height = 0;
  std::string_view picture{};  // background, drawn at the top-left at its natural size
  std::string_view icon{};
  std::string_view caption{};
  bool visible = true;                      // false: never mapped, no taskbar button
  std::span<const ControlLayout> controls;  // in stacking order, topmost first
};

}  // namespace platform
