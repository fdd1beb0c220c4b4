#pragma once

// A picture box: a widget that shows its persistent image, an offscreen pixmap of its
// size into which the program clears and draws. What the program clears and draws is
// kept as a list and painted into the pixmap just before the display is brought up to
// date, and only when it differs from what the pixmap holds: the clock, cleared and
// redrawn ten times a second, changes only once.

#include <FL/Fl_Widget.H>
#include <FL/x.H>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/window_state.h"
#include "platform/x11/font.h"

namespace platform::x11 {

// Owns an offscreen pixmap.
class ScopedPixmap {
 public:
  ScopedPixmap(int width, int height);
  ScopedPixmap(const ScopedPixmap&) = delete;
  ScopedPixmap& operator=(const ScopedPixmap&) = delete;
  ~ScopedPixmap();
  Fl_Offscreen get() const { return pixmap_; }

 private:
  Fl_Offscreen pixmap_;
};

class PictureBoxWidget final : public Fl_Widget {
 public:
  // rect: where the box lies in the magnified window; the program's drawing rectangles are
  // in its own pixels, each of them magnification x magnification on the screen.
  PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y, int magnification);
  ~PictureBoxWidget() override;

  Hdc hdc() const { return hdc_; }
  void clear(Color color);
  // DrawTextA on the persistent image: measures with DT_CALCRECT, else draws.
  int draw_text(std::string_view utf8, Rect& rect, std::uint32_t format);

  int handle(int event) override;
  void draw() override;

 private:
  struct Stroke {
    std::string text;
    Rect rect;
    friend bool operator==(const Stroke&, const Stroke&) = default;
  };
  struct Picture {
    Color back;
    std::vector<Stroke> strokes;
    friend bool operator==(const Picture&, const Picture&) = default;
  };

  static void paint_if_changed(void* box);
  void paint();

  WindowState& window_;
  int control_;
  int scale_;
  ScreenFont font_;
  Color fore_;
  ScopedPixmap image_;
  Hdc hdc_;
  Picture wanted_;  // cleared and drawn by the program
  Picture shown_;   // in the pixmap
  bool painted_ = false;
};

}  // namespace platform::x11
