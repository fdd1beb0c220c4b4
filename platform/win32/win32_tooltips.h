#pragma once

// The tool tips of one window: rectangles of its surface for the windowless controls, and
// whole child windows for the windowed ones. Texts are UTF-8.

#include "platform/win32/win32_system_api.h"

#include <string_view>

#include "platform/win32/win32_handles.h"

namespace platform::win32 {

class Tooltips {
 public:
  explicit Tooltips(HWND owner);

  void add_area(int id, const RECT& area, std::string_view text);
  void set_area_text(int id, std::string_view text);
  void move_area(int id, const RECT& area);
  void add_window(HWND child, std::string_view text);
  void set_window_text(HWND child, std::string_view text);
  // A mouse message of the window or of a child, for the tip to follow the pointer.
  void relay(const MSG& message) const;

 private:
  TOOLINFOW area_tool(int id) const;
  TOOLINFOW window_tool(HWND child) const;

  HWND owner_;
  OwnedWindow tip_;
};

}  // namespace platform::win32
