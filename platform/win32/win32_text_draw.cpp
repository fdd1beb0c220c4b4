// The user32 calls of the program, passed straight to the system.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/message_text.h"
#include "platform/win32/win32_native_handles.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

using win32::to_hdc;
using win32::to_hrgn;
using win32::to_hwnd;

bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  return ::SetWindowPos(to_hwnd(hwnd), to_hwnd(insert_after), x, y, cx, cy, flags) != FALSE;
}

int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw) {
  return ::SetWindowRgn(to_hwnd(hwnd), to_hrgn(region), redraw ? TRUE : FALSE);
}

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

bool ReleaseCapture() { return ::ReleaseCapture() != FALSE; }

std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam) {
  return ::SendMessageA(to_hwnd(hwnd), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
}

bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) { return ::ExitWindowsEx(flags, reserved) != FALSE; }

void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  ::MessageBoxW(win32::to_hwnd(owner), win32::utf16(message_as_shown(text)).c_str(), win32::utf16(caption).c_str(),
                MB_OK | MB_ICONERROR);
}

// The system answers a shutdown request at once, so nothing fails later.
void on_late_request_failure(std::function<void(const std::string& reason)> report) { (void)report; }

}  // namespace platform
