// Text drawing, passed to the system, or, into a picture box's image, to the box.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_native_handles.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

using win32::to_hdc;

// Into a picture box's image, the box draws, so that it can tell what is already there.
int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format) {
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  win32::PictureBoxWindow* const box = win32::PictureBoxWindow::owning(to_hdc(hdc));
  const int height = box != nullptr ? box->draw_text(text, false, count, r, format)
                                    : ::DrawTextA(to_hdc(hdc), text.c_str(), count, &r, format);
  rect = {r.left, r.top, r.right, r.bottom};
  return height;
}

int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format) {
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  if (win32::PictureBoxWindow* const box = win32::PictureBoxWindow::owning(to_hdc(hdc))) {
    const int height = box->draw_text(utf8, true, -1, r, format);
    rect = {r.left, r.top, r.right, r.bottom};
    return height;
  }
  const std::wstring text = win32::utf16(utf8);
  const int height = ::DrawTextW(to_hdc(hdc), text.c_str(), static_cast<int>(text.size()), &r, format);
  rect = {r.left, r.top, r.right, r.bottom};
  return height;
}

}  // namespace platform
