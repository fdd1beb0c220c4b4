#include "ui/readouts.h"

#include <algorithm>

#include "platform/backend.h"
#include "ui/layout.h"

namespace tavrelon::ui {

namespace {

// Measures the text, then draws it left- and top-aligned in the measured rectangle. A text
// that the code page cannot hold (a clock in another locale's script) goes through the
// wide call rather than losing characters to "?".
bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void draw_text(platform::Hdc hdc, const std::string& text, platform::Rect& rect) {
  const std::string bytes = platform::to_ansi(text);
  // ASCII, which the elapsed text always is, survives every code page: no round trip for it.
  if (!is_ascii(text) && platform::from_ansi(bytes) != text) {
    platform::DrawTextW(hdc, text, rect, platform::DT_CALCRECT);
    platform::DrawTextW(hdc, text, rect, 0);
    return;
  }
  const int count = static_cast<int>(bytes.size());
  platform::DrawTextA(hdc, bytes, count, rect, platform::DT_CALCRECT);
  platform::DrawTextA(hdc, bytes, count, rect, 0);
}

}  // namespace

void DrawTip(const platform::PictureBox& elapsed_readout, const platform::PictureBox& clock_readout,
             const std::string& elapsed_text, const std::string& clock_text) {
  elapsed_readout.set_back_color(kNearBlack);
  clock_readout.set_back_color(kNearBlack);
  // The digital face's cell starts 8 pixels above the box, which puts its digits inside.
  platform::Rect rect{0, -8, 0, 0};
  draw_text(elapsed_readout.hdc(), elapsed_text, rect);
  rect.top = 0;
  draw_text(clock_readout.hdc(), clock_text, rect);
}

}  // namespace tavrelon::ui
