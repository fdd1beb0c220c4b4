#pragma once

// A picture box: a widget that shows its persistent image, an offscreen pixmap of its
// size into which the program clears and draws.

#include <FL/Fl_Widget.H>
#include <FL/x.H>

#include <cstdint>
#include <string_view>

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
  PictureBoxWidget(WindowState& window, int control, const Rect& rect, float twips_per_pixel_y);
  ~PictureBoxWidget() override;

  Hdc hdc() const { return hdc_; }
  void clear(Color color);
  // DrawTextA on the persistent image: measures with DT_CALCRECT, else draws.
  int draw_text(std::string_view utf8, Rect& rect, std::uint32_t format);

  int handle(int event) override;
  void draw() override;

 private:
  WindowState& window_;
  int control_;
  ScreenFont font_;
  Color fore_;
  ScopedPixmap image_;
  Hdc hdc_;
};

}  // namespace platform::x11
