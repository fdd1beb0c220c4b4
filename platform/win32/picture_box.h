#pragma once

// A picture box: a child window that shows a persistent image of its own size. Drawing goes
// into the image through its device context, in the box's font and text colour, and the
// window repaints from the image.

#include "platform/win32/system_api.h"

#include <functional>

#include "platform/layout.h"
#include "platform/types.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

class PictureBoxWindow {
 public:
  PictureBoxWindow(HWND parent, const RECT& place, const ControlLayout& layout, std::function<void()> on_press);
  PictureBoxWindow(const PictureBoxWindow&) = delete;
  PictureBoxWindow& operator=(const PictureBoxWindow&) = delete;
  ~PictureBoxWindow();

  HWND hwnd() const { return window_.get(); }
  // Clears the image to the colour and repaints, also when the colour is the same.
  void clear(Color color);
  // The image's device context; the box repaints what is drawn through it.
  HDC hdc();

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void fill(COLORREF colour);
  LRESULT on_paint();
  LRESULT on_press();

  int width_;
  int height_;
  std::function<void()> on_press_;
  OwnedFont font_;
  OwnedBitmap bitmap_;
  OwnedMemoryDc image_;  // after the font and bitmap selected into it, so it goes first
  HGDIOBJ old_bitmap_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
  OwnedWindow window_;
};

// The window class of picture boxes.
const wchar_t* picture_box_class();

}  // namespace platform::win32
