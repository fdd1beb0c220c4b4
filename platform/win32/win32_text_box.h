#pragma once

// A text box: the system's single-line edit control, without border or length limit, in
// the layout's font and text colour on the back colour that the program sets.

#include "platform/win32/win32_system_api.h"

#include <optional>
#include <string>

#include "platform/form_layout.h"
#include "platform/types.h"
#include "platform/win32/win32_handles.h"

namespace platform::win32 {

class TextBoxWindow {
 public:
  TextBoxWindow(HWND parent, const RECT& place, const ControlLayout& layout, const std::string& text);
  TextBoxWindow(const TextBoxWindow&) = delete;
  TextBoxWindow& operator=(const TextBoxWindow&) = delete;

  HWND hwnd() const { return window_.get(); }
  std::string text() const;
  void set_text(const std::string& text);
  void set_back(Color color);
  // Answers the parent's colour query for the edit control; nullptr: the system's colours.
  HBRUSH colours(HDC dc) const;

 private:
  COLORREF fore_;
  std::optional<COLORREF> back_;
  OwnedBrush back_brush_;
  OwnedFont font_;
  OwnedWindow window_;  // after the font it uses, so it goes first
};

}  // namespace platform::win32
