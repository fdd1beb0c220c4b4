// The font file's registration, and the layout's fonts as the system makes them.

#include "platform/win32/win32_font.h"

#include <cmath>
#include <string>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

int AddFontResourceA(const std::string& path) { return ::AddFontResourceA(path.c_str()); }

namespace win32 {

OwnedFont create_layout_font(const Font& font) {
  // Points to pixels of character height, rounded half away from zero as MulDiv rounds.
  const int height = -static_cast<int>(std::lround(points_to_pixels(font.size_pt, twips_per_pixel_y())));
  const std::wstring face = utf16(font.face);
  return OwnedFont(::CreateFontW(height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

}  // namespace win32

}  // namespace platform
