/*
 * Turns bitmap resources of the running module into 32-bit pictures and draws them. find_picture
 * asks the cache first; on a miss the raw bytes go from bitmap_resource through decode, and the
 * result is kept for later calls. draw_picture then blends or copies, depending on the has_alpha
 * that decode set. Icons bypass the cache: load_icon loads a new one at each call. The cache has
 * no lock, so calls to find_picture must not overlap on different threads.
 */
#include "platform/win32/win32_pictures.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform::win32 {

namespace {

// Resource names are stored in capitals; the lookup does not depend on the system doing so.
std::wstring resource_name(std::string_view name) {
  std::wstring wide;
  // Only a to z are shifted, whatever the locale: "skin2" becomes "SKIN2". Each byte becomes one
  // wide character, so names have to be ASCII.
  for (const char c : name) wide += static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return wide;
}

struct ResourceBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

std::optional<ResourceBytes> bitmap_resource(std::string_view name) {
  const HMODULE module = ::GetModuleHandleW(nullptr);
  const std::wstring wide = resource_name(name);
  const HRSRC found = ::FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(2));  // RT_BITMAP
  if (found == nullptr) return std::nullopt;
  const HGLOBAL loaded = ::LoadResource(module, found);
  if (loaded == nullptr) return std::nullopt;
  // The bytes are part of the loaded module, so they stay valid while it is loaded and nobody
  // frees them.
  return ResourceBytes{static_cast<const std::uint8_t*>(::LockResource(loaded)), ::SizeofResource(module, found)};
}

// A bitmap resource is a BMP file without its file header: an info header, then the rows,
// bottom-up unless the height is negative, each padded to four bytes.
std::optional<PictureBits> decode(const ResourceBytes& bytes) {
  BITMAPINFOHEADER header{};
  if (bytes.size < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes.data, sizeof header);
  const int bpp = header.biBitCount;
  if (header.biCompression != BI_RGB || (bpp != 24 && bpp != 32)) return std::nullopt;
  const int width = header.biWidth;
  const bool bottom_up = header.biHeight > 0;
  const int height = bottom_up ? header.biHeight : -header.biHeight;
  // Rounds the row up to a multiple of four: 5 pixels of 24 bits take 15 bytes, so the stride is
  // 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * bpp / 8 + 3) & ~std::size_t{3};
  const std::uint8_t* rows = bytes.data + header.biSize;
  if (width <= 0 || height <= 0 || header.biSize + stride * height > bytes.size) return std::nullopt;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // With the top row first and four bytes a pixel, rows follow each other without padding, so out
  // below simply runs on.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  PictureBits picture;
  picture.bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!picture.bitmap || bits == nullptr) return std::nullopt;
  picture.width = width;
  picture.height = height;
  picture.has_alpha = bpp == 32;

  auto* out = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    // In a bottom-up source of 10 rows, output row 0 reads stored row 9.
    const std::uint8_t* in = rows + stride * static_cast<std::size_t>(bottom_up ? height - 1 - y : y);
    for (int x = 0; x < width; ++x, in += bpp / 8, out += 4) {
      const unsigned alpha = bpp == 32 ? in[3] : 255;
      // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100. At alpha 255
      // the colour is unchanged, so 24-bit pictures pass through as they are.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((in[c] * alpha + 127) / 255);
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  ::GdiFlush();
  return picture;
}

std::map<std::string, PictureBits, std::less<>>& cache() {
  static std::map<std::string, PictureBits, std::less<>> pictures;
  return pictures;
}

}  // namespace

const PictureBits* find_picture(std::string_view resource) {
  if (resource.empty()) return nullptr;
  auto& pictures = cache();
  if (const auto found = pictures.find(resource); found != pictures.end()) return &found->second;
  const auto bytes = bitmap_resource(resource);
  // A failure is not remembered: a missing or undecodable name is searched for again at the next
  // call.
  if (!bytes) return nullptr;
  auto picture = decode(*bytes);
  if (!picture) return nullptr;
  // Map entries do not move when others are added, and nothing here erases one, so callers may
  // keep the pointer.
  return &pictures.emplace(std::string(resource), std::move(*picture)).first->second;
}

void draw_picture(HDC target, const PictureBits& picture, int x, int y) {
  const OwnedMemoryDc source(::CreateCompatibleDC(target));
  const Selected selected(source.get(), picture.bitmap.get());
  if (picture.has_alpha) {
    // The constant 255 adds no fading of its own: only each pixel's alpha counts.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(target, x, y, picture.width, picture.height, source.get(), 0, 0, picture.width, picture.height, blend);
  } else {
    ::BitBlt(target, x, y, picture.width, picture.height, source.get(), 0, 0, SRCCOPY);
  }
}

OwnedIcon load_icon(std::string_view resource, int size) {
  const std::wstring wide = resource_name(resource);
  return OwnedIcon(
      static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), wide.c_str(), IMAGE_ICON, size, size, 0)));
}

}  // namespace platform::win32
