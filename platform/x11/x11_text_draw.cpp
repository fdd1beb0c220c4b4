// Text drawing, into the picture boxes' images.

#include <algorithm>
#include <string_view>

#include "platform/backend.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_picture_box.h"

namespace platform {

int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format) {
  x11::PictureBoxWidget* const box = x11::picture_box_of(hdc);
  if (box == nullptr) return 0;
  const std::size_t length = count < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(count));
  const std::string_view bytes = std::string_view(text).substr(0, length);
  // ASCII reads the same in every code page: the read-outs' texts need no conversion.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return box->draw_text(bytes, rect, format);
  }
  return box->draw_text(from_ansi(bytes), rect, format);
}

int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format) {
  x11::PictureBoxWidget* const box = x11::picture_box_of(hdc);
  return box == nullptr ? 0 : box->draw_text(utf8, rect, format);
}

}  // namespace platform
