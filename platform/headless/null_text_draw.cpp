// Text drawing on the headless machine: one cell per character.

#include <cmath>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;
using headless::record;

namespace {

// Width and line height of one character of a picture box's font, in pixels.
struct Cell {
  int width;
  int height;
};

Cell cell_of(const ControlLayout& layout) {
  const double em = points_to_pixels(layout.font.size_pt, machine().tpp_y);
  return {static_cast<int>(std::lround(em * 0.6)), static_cast<int>(std::lround(em * 1.25))};
}

std::size_t utf8_length(std::string_view utf8) {
  std::size_t characters = 0;
  for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

// A picture box's text as drawn: one cell per character, or just measured.
int draw_cells(Hdc hdc, const std::string& drawn, int count, Rect& rect, std::uint32_t format) {
  const auto found = machine().hdcs.find(hdc);
  if (found == machine().hdcs.end()) return 0;
  auto& [window, control] = found->second;
  const Cell cell = cell_of(*window->state().controls[control].layout);
  if ((format & DT_CALCRECT) != 0) {
    rect.right = rect.left + cell.width * count;
    rect.bottom = rect.top + cell.height;
    return cell.height;
  }
  window->drawing_image(control).drawn.push_back({drawn, rect});
  return cell.height;
}

}  // namespace

int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format) {
  const std::string drawn = from_ansi(std::string_view(text).substr(0, static_cast<std::size_t>(count)));
  record("DrawTextA", hdc, drawn, count, format);
  return draw_cells(hdc, drawn, count, rect, format);
}

int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format) {
  record("DrawTextW", hdc, utf8, format);
  return draw_cells(hdc, utf8, static_cast<int>(utf8_length(utf8)), rect, format);
}

}  // namespace platform
