#pragma once

// A picture box: a child window that shows a persistent image of its own size. Drawing goes
// into the image through its device context, in the box's font and text colour, and the
// window repaints from the image.
//
// The program clears and redraws both read-outs ten times a second, though the clock's text
// changes once a second and the elapsed text by one character. So the box remembers what
// its image holds (the colour and the texts drawn on it since) and, after a clear to the
// same colour, takes each text drawn again as already there: the image is touched only from
// the first text that differs. When the frame is settled (at the end of the tick), the part
// of the window whose pixels differ from what it was last given (the last digit's columns,
// most ticks) is copied to it from the image at once; paint messages only bring back what
// was exposed, from the same image, and stand in when the copy cannot be made. What the
// screen shows stays exactly what clearing and drawing everything anew would show.

#include "platform/win32/win32_system_api.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/form_layout.h"
#include "platform/types.h"
#include "platform/win32/win32_handles.h"

namespace platform::win32 {

class PictureBoxWindow {
 public:
  PictureBoxWindow(HWND parent, const RECT& place, const ControlLayout& layout, std::function<void()> on_press);
  PictureBoxWindow(const PictureBoxWindow&) = delete;
  PictureBoxWindow& operator=(const PictureBoxWindow&) = delete;
  ~PictureBoxWindow();

  HWND hwnd() const { return window_.get(); }
  // Clears the image to the colour, also when the colour is the same (where the texts drawn
  // again leave the image as it was, nothing needs drawing on the window).
  void clear(Color color);
  // The image's device context; what is drawn into it goes through draw_text.
  HDC hdc() const { return image_.get(); }
  // DrawTextA (wide: DrawTextW, text in UTF-8) on the image: measures with DT_CALCRECT,
  // else draws. Returns what the system's call returns.
  int draw_text(const std::string& text, bool wide, int count, RECT& rect, UINT format);

  // The box whose image a device context is; nullptr for any other context.
  static PictureBoxWindow* owning(HDC dc);
  // Brings every box whose program stopped short of drawing again what its image holds
  // to what the program did draw, and shows on each window what changed in its image. The
  // event loop calls it after each message, the form after each tick (also in a modal
  // loop, a drag, where the event loop waits).
  static void settle_all();

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  struct Stroke {
    std::string text;
    bool wide = false;
    int count = 0;
    RECT rect{};
    UINT format = 0;
    int result = 0;  // what the system's call returned; not part of what is drawn
    bool same_drawing(const Stroke& other) const;
  };
  struct Measured {
    Stroke asked;  // with the rectangle it was given
    RECT answer{};
  };

  void settle();
  void rebuild(std::size_t keep);
  int paint_stroke(const Stroke& stroke);
  int measure(const Stroke& stroke, RECT& rect);
  void fill(COLORREF colour);
  // mark notes an area of the image that may have changed; flush shows on the window, once,
  // the part of what was marked whose pixels differ from what the window was last given.
  void mark(const RECT& area);
  void flush();
  bool show_now(const RECT& area);
  void invalidate(const RECT& area);
  RECT take_changes(const RECT& area);
  RECT ink_of(const Stroke& stroke) const;
  HBRUSH brush(COLORREF colour);
  LRESULT on_paint();
  LRESULT on_press();

  int width_;
  int height_;
  std::function<void()> on_press_;
  OwnedFont font_;
  OwnedBitmap bitmap_;
  OwnedMemoryDc image_;                    // after the font and bitmap selected into it, so it goes first
  const std::uint32_t* pixels_ = nullptr;  // the image's bits, top row first
  HGDIOBJ old_bitmap_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
  OwnedWindow window_;

  std::map<COLORREF, OwnedBrush> brushes_;  // one per colour, kept for the box's life
  COLORREF colour_ = 0;                     // the image's background
  std::vector<Stroke> strokes_;             // drawn on it since, in order
  // After a clear to the image's own colour: how many of strokes_ the program has drawn
  // again so far, unchanged.
  std::optional<std::size_t> replayed_;
  std::optional<Measured> measured_;  // the last measuring and its answer
  RECT invalid_{};                    // invalidated since the last paint
  RECT pending_{};                    // marked, not yet compared
  std::vector<std::uint32_t> shown_;  // the image as the window was last given it
};

// The window class of picture boxes.
const wchar_t* picture_box_class();

}  // namespace platform::win32
