/*
 * Keeps each box's picture in a 32-bit bitmap selected into a memory device context, and copies it
 * to the window on WM_PAINT. Clearing the box or asking for its context only marks the window
 * invalid, so new drawing appears when the message loop next delivers a paint. The window
 * procedure finds its object through a pointer stored in the window, and mouse presses go on to
 * the handler given at construction.
 */
#include "platform/win32/picture_box.h"

#include <utility>

#include "platform/win32/fonts.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TavrelonPictureBox";

PictureBoxWindow* box_of(HWND hwnd) {
  return reinterpret_cast<PictureBoxWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace

const wchar_t* picture_box_class() {
  // The static initializer registers the class once, on the first call; later boxes reuse it.
  static const ATOM atom = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = PictureBoxWindow::procedure;
    type.hInstance = ::GetModuleHandleW(nullptr);
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    type.lpszClassName = kClassName;
    return ::RegisterClassExW(&type);
  }();
  (void)atom;
  return kClassName;
}

PictureBoxWindow::PictureBoxWindow(HWND parent, const RECT& place, const ControlLayout& layout,
                                   std::function<void()> on_press)
    : width_(place.right - place.left),
      height_(place.bottom - place.top),
      on_press_(std::move(on_press)),
      font_(create_layout_font(layout.font)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_ > 0 ? width_ : 1;
  // A negative height stores the rows from the top down. Sizes below 1 become 1, since a bitmap
  // needs both dimensions: a box 0 wide and 20 high gets a 1 by 20 bitmap.
  info.bmiHeader.biHeight = -(height_ > 0 ? height_ : 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  image_.reset(::CreateCompatibleDC(nullptr));
  bitmap_.reset(::CreateDIBSection(image_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // The context's original objects are kept so that the destructor can put them back: GDI objects
  // should not be deleted while selected into a context.
  old_bitmap_ = ::SelectObject(image_.get(), bitmap_.get());
  old_font_ = ::SelectObject(image_.get(), font_.get());
  ::SetTextColor(image_.get(), RGB(layout.fore.r, layout.fore.g, layout.fore.b));
  ::SetBkMode(image_.get(), TRANSPARENT);
  // Until the program sets a colour, the system's default for the face of controls.
  fill(::GetSysColor(COLOR_BTNFACE));

  window_.reset(::CreateWindowExW(0, picture_box_class(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left,
                                  place.top, width_, height_, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PictureBoxWindow::~PictureBoxWindow() {
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  // The stored pointer is zero by now, so messages sent during destruction no longer reach this
  // object.
  window_.reset();
  ::SelectObject(image_.get(), old_font_);
  ::SelectObject(image_.get(), old_bitmap_);
}

void PictureBoxWindow::fill(COLORREF colour) {
  const OwnedBrush brush(::CreateSolidBrush(colour));
  // FillRect leaves out the right and bottom edges, so these bounds cover exactly the image's
  // pixels.
  const RECT all{0, 0, width_, height_};
  ::FillRect(image_.get(), &all, brush.get());
}

void PictureBoxWindow::clear(Color color) {
  fill(RGB(color.r, color.g, color.b));
  ::InvalidateRect(window_.get(), nullptr, FALSE);
}

HDC PictureBoxWindow::hdc() {
  // Whoever takes the context is about to draw.
  ::InvalidateRect(window_.get(), nullptr, FALSE);
  return image_.get();
}

LRESULT PictureBoxWindow::on_paint() {
  PAINTSTRUCT paint{};
  const HDC target = ::BeginPaint(window_.get(), &paint);
  ::BitBlt(target, 0, 0, width_, height_, image_.get(), 0, 0, SRCCOPY);
  ::EndPaint(window_.get(), &paint);
  return 0;
}

LRESULT PictureBoxWindow::on_press() {
  // A copy: the handler may take the window down.
  const std::function<void()> press = on_press_;
  if (press) press();
  return 0;
}

LRESULT CALLBACK PictureBoxWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  PictureBoxWindow* const box = box_of(hwnd);
  // Messages sent while CreateWindowExW is still running arrive before the pointer is stored, and
  // also take this way.
  if (box == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      return box->on_paint();
    case WM_ERASEBKGND:
      return 1;  // the image covers the whole box
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return box->on_press();
    default:
      return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace platform::win32
