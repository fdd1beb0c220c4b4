// Window placement, the window region, text drawing and the caption-press move.

#include <X11/Xlib.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/backend.h"
#include "platform/linux/region_store.h"
#include "platform/x11/backend.h"
#include "platform/x11/window.h"
#include "platform/x11/x11_drawing_context.h"

namespace platform {

namespace {

constexpr Hwnd kNotTopmost = -2;

}  // namespace

bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  x11::X11Window* const window = x11::window_of(hwnd);
  if (window == nullptr) return false;
  if (insert_after == HWND_TOPMOST) window->set_topmost();
  (void)kNotTopmost;  // the program never takes the topmost placement back
  Display* const d = x11::display();
  const auto xid = static_cast<::Window>(static_cast<std::uint32_t>(hwnd));
  if ((flags & SWP_NOMOVE) == 0) XMoveWindow(d, xid, x, y);
  if ((flags & SWP_NOSIZE) == 0 && cx > 0 && cy > 0) {
    XResizeWindow(d, xid, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
  }
  return true;
}

int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw) {
  (void)redraw;  // the X server repaints what the shape uncovers
  x11::X11Window* const window = x11::window_of(hwnd);
  if (window == nullptr) return 0;
  if (region == 0) {
    window->set_region(std::nullopt);
    return 1;
  }
  std::optional<x11::Region> taken = linux_desktop::take_region(region);  // the window owns it from now on
  if (!taken) return 0;
  window->set_region(std::move(taken));
  return 1;
}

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

bool ReleaseCapture() {
  // The press's pointer grab is let go when the window manager's move starts, on the
  // pointer's first motion: let go at the press, the motion could go to another window.
  return true;
}

std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam) {
  (void)lparam;
  x11::X11Window* const window = x11::window_of(hwnd);
  if (window == nullptr) return 0;
  if (message == WM_NCLBUTTONDOWN && wparam == HTCAPTION) window->start_move();
  return 0;
}

}  // namespace platform
