#pragma once

// The program's pictures, loaded once from its resources into 32-bit bitmaps whose colour
// is premultiplied by its alpha, as the system's blending wants it.

#include "platform/win32/win32_system_api.h"

#include <string_view>

#include "platform/win32/win32_handles.h"

namespace platform::win32 {

struct PictureBits {
  OwnedBitmap bitmap;
  int width = 0;
  int height = 0;
  bool has_alpha = false;  // 32-bit glyphs; the 24-bit skins are opaque
};

// The picture of that resource name, or nullptr for none (no name, no such resource).
const PictureBits* find_picture(std::string_view resource);
// Draws a picture at its natural size, its transparent parts letting the target show.
void draw_picture(HDC target, const PictureBits& picture, int x, int y);
// An icon resource at the given size.
OwnedIcon load_icon(std::string_view resource, int size);

}  // namespace platform::win32
