#include "timing/display.h"

#include <cstdint>
#include <limits>

#include "platform/os.h"
#include "platform/text.h"
#include "timing/elapsed_format.h"

namespace tavrelon::timing {

namespace {

constexpr std::uint32_t kLongestElapsed = std::numeric_limits<std::int32_t>::max();

// Measures the text, then draws it left- and top-aligned in the measured rectangle.
void draw_text(platform::Hdc hdc, const std::string& text, platform::Rect& rect) {
  const std::string bytes = platform::to_ansi(text);
  const int count = static_cast<int>(bytes.size());
  platform::DrawTextA(hdc, bytes, count, rect, platform::DT_CALCRECT);
  platform::DrawTextA(hdc, bytes, count, rect, 0);
}

}  // namespace

void StartTiming(ui::Fshutdown& f) {
  f.StartTick = static_cast<std::int32_t>(platform::GetTickCount());
  f.ElapsedCapped = false;
}

void DisplayTick(ui::Fshutdown& f) {
  const std::uint32_t now = platform::GetTickCount();
  // The difference modulo 2^32 stays true when the counter passes its sign change or wraps.
  const std::uint32_t elapsed = now - static_cast<std::uint32_t>(f.StartTick);
  // Past the longest time the read-out can show, it holds there until timing restarts.
  f.ElapsedCapped = f.ElapsedCapped || elapsed > kLongestElapsed;
  const std::string text = FormatElapsed(static_cast<std::int32_t>(f.ElapsedCapped ? kLongestElapsed : elapsed));
  DrawTip(f, text);
}

void DrawTip(ui::Fshutdown& f, const std::string& text) {
  f.Pv().set_back_color(ui::kNearBlack);
  f.Pv1().set_back_color(ui::kNearBlack);
  // The digital face's cell starts 8 pixels above the box, which puts its digits inside.
  platform::Rect rect{0, -8, 0, 0};
  draw_text(f.Pv().hdc(), text, rect);
  rect.top = 0;
  // One reading of the clock, so that the text measured is the text drawn.
  draw_text(f.Pv1().hdc(), platform::time_of_day_text(), rect);
}

}  // namespace tavrelon::timing
