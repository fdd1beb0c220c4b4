// Text drawing, into the picture boxes' images.

#include <algorithm>
#include <string_view>

#include "platform/backend.h"
#include "platform/x11/x11_drawing_context.h"
#include "platform/x11/x11_internal.h"

namespace platform {

int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format) {
  x11::DrawingContext* const context = x11::drawing_context_of(hdc);
  if (context == nullptr) return 0;
  const std::size_t length = count < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(count));
  const std::string_view bytes = std::string_view(text).substr(0, length);
  // ASCII reads the same in every code page: the read-outs' texts need no conversion.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return context->draw_text(bytes, rect, format);
  }
  return context->draw_text(from_ansi(bytes), rect, format);
}

int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format) {
  x11::DrawingContext* const context = x11::drawing_context_of(hdc);
  return context == nullptr ? 0 : context->draw_text(utf8, rect, format);
}

}  // namespace platform
