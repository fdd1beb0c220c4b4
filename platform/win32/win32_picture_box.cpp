#include "platform/win32/win32_picture_box.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/guarded.h"
#include "platform/win32/win32_font.h"
#include "platform/win32/win32_utf16.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TavrelonPictureBox";

std::vector<PictureBoxWindow*>& live_boxes() {
  static std::vector<PictureBoxWindow*> boxes;
  return boxes;
}

PictureBoxWindow* box_of(HWND hwnd) {
  return reinterpret_cast<PictureBoxWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

const wchar_t* picture_box_class() {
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

bool PictureBoxWindow::Stroke::same_drawing(const Stroke& other) const {
  return wide == other.wide && count == other.count && format == other.format && same_rect(rect, other.rect) &&
         text == other.text;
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
  info.bmiHeader.biHeight = -(height_ > 0 ? height_ : 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  image_.reset(::CreateCompatibleDC(nullptr));
  bitmap_.reset(::CreateDIBSection(image_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  pixels_ = static_cast<const std::uint32_t*>(bits);
  old_bitmap_ = ::SelectObject(image_.get(), bitmap_.get());
  old_font_ = ::SelectObject(image_.get(), font_.get());
  ::SetTextColor(image_.get(), RGB(layout.fore.r, layout.fore.g, layout.fore.b));
  ::SetBkMode(image_.get(), TRANSPARENT);
  // Until the program sets a colour, the system's default for the face of controls.
  colour_ = ::GetSysColor(COLOR_BTNFACE);
  fill(colour_);
  ::GdiFlush();
  if (pixels_ != nullptr)
    shown_.assign(pixels_, pixels_ + static_cast<std::size_t>(width_ > 0 ? width_ : 0) * std::max(height_, 0));

  window_.reset(::CreateWindowExW(0, picture_box_class(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left,
                                  place.top, width_, height_, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  live_boxes().push_back(this);
}

PictureBoxWindow::~PictureBoxWindow() {
  std::erase(live_boxes(), this);
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  window_.reset();
  ::SelectObject(image_.get(), old_font_);
  ::SelectObject(image_.get(), old_bitmap_);
}

PictureBoxWindow* PictureBoxWindow::owning(HDC dc) {
  for (PictureBoxWindow* box : live_boxes()) {
    if (box->image_.get() == dc) return box;
  }
  return nullptr;
}

void PictureBoxWindow::settle_all() {
  for (PictureBoxWindow* box : live_boxes()) box->settle();
}

HBRUSH PictureBoxWindow::brush(COLORREF colour) {
  auto found = brushes_.find(colour);
  if (found == brushes_.end()) found = brushes_.emplace(colour, OwnedBrush(::CreateSolidBrush(colour))).first;
  return found->second.get();
}

void PictureBoxWindow::fill(COLORREF colour) {
  const RECT all{0, 0, width_, height_};
  ::FillRect(image_.get(), &all, brush(colour));
}

RECT PictureBoxWindow::take_changes(const RECT& area) {
  // Only what differs from what the window was last told to show: a tick that changes the
  // last digit repaints that digit's columns, not the whole text.
  if (pixels_ == nullptr || shown_.empty()) return area;
  ::GdiFlush();
  RECT changed{area.right, area.bottom, area.left, area.top};
  for (LONG y = area.top; y < area.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    const std::uint32_t* const now = pixels_ + row;
    std::uint32_t* const was = shown_.data() + row;
    for (LONG x = area.left; x < area.right; ++x) {
      if (now[x] == was[x]) continue;
      was[x] = now[x];
      changed.left = std::min(changed.left, x);
      changed.right = std::max(changed.right, x + 1);
      changed.top = std::min(changed.top, y);
      changed.bottom = y + 1;
    }
  }
  return changed;
}

void PictureBoxWindow::mark(const RECT& area) {
  RECT inside{};
  const RECT all{0, 0, width_, height_};
  if (!::IntersectRect(&inside, &area, &all)) return;
  RECT grown{};
  ::UnionRect(&grown, &pending_, &inside);
  pending_ = grown;
}

void PictureBoxWindow::flush() {
  if (::IsRectEmpty(&pending_)) return;
  const RECT changed = take_changes(pending_);
  pending_ = {};
  if (::IsRectEmpty(&changed)) return;      // the window already shows these pixels
  if (contains(invalid_, changed)) return;  // a repaint is due that covers them
  if (!window_) return;                     // no window: GetDC(nullptr) would be the screen's
  if (!show_now(changed)) invalidate(changed);
}

bool PictureBoxWindow::show_now(const RECT& area) {
  // Copied at once rather than left to a paint message: under Wine each paint costs the
  // server requests and a wake-up of its own, ten times a second.
  const OwnedWindowDc screen(::GetDC(window_.get()));
  if (!screen) {
    trace_failure("drawing a picture box at once", "GetDC gave no device context; the box is repainted instead");
    return false;
  }
  if (::BitBlt(screen.get(), area.left, area.top, area.right - area.left, area.bottom - area.top, image_.get(),
               area.left, area.top, SRCCOPY) == FALSE) {
    trace_failure("drawing a picture box at once", "BitBlt from its image failed; the box is repainted instead");
    return false;
  }
  return true;
}

void PictureBoxWindow::invalidate(const RECT& area) {
  RECT grown{};
  ::UnionRect(&grown, &invalid_, &area);
  invalid_ = grown;
  if (::InvalidateRect(window_.get(), &area, FALSE) == FALSE)
    trace_failure("repainting a picture box", "InvalidateRect failed; the box shows its last image");
}

RECT PictureBoxWindow::ink_of(const Stroke& stroke) const {
  // The call clips what it draws to its rectangle unless told not to.
  if ((stroke.format & DT_NOCLIP) != 0) return {0, 0, width_, height_};
  return stroke.rect;
}

int PictureBoxWindow::paint_stroke(const Stroke& stroke) {
  RECT rect = stroke.rect;
  if (stroke.wide) {
    const std::wstring text = utf16(stroke.text);
    return ::DrawTextW(image_.get(), text.c_str(), static_cast<int>(text.size()), &rect, stroke.format);
  }
  return ::DrawTextA(image_.get(), stroke.text.c_str(), stroke.count, &rect, stroke.format);
}

void PictureBoxWindow::rebuild(std::size_t keep) {
  fill(colour_);
  for (std::size_t i = 0; i < keep; ++i) paint_stroke(strokes_[i]);
  for (std::size_t i = keep; i < strokes_.size(); ++i) mark(ink_of(strokes_[i]));
  strokes_.resize(keep);
}

void PictureBoxWindow::settle() {
  if (replayed_ && *replayed_ < strokes_.size()) rebuild(*replayed_);
  replayed_.reset();
  flush();
}

void PictureBoxWindow::clear(Color color) {
  settle();
  const COLORREF colour = RGB(color.r, color.g, color.b);
  if (colour == colour_) {
    // The same background: what the program now draws again is already in the image.
    replayed_ = 0;
    return;
  }
  colour_ = colour;
  strokes_.clear();
  fill(colour_);
  mark({0, 0, width_, height_});
}

int PictureBoxWindow::measure(const Stroke& stroke, RECT& rect) {
  // The same text measured from the same rectangle has the same answer; the clock's text
  // is measured ten times for each time it changes.
  if (measured_ && measured_->asked.same_drawing(stroke)) {
    rect = measured_->answer;
    return measured_->asked.result;
  }
  Measured fresh{stroke, stroke.rect};
  if (stroke.wide) {
    const std::wstring text = utf16(stroke.text);
    fresh.asked.result =
        ::DrawTextW(image_.get(), text.c_str(), static_cast<int>(text.size()), &fresh.answer, stroke.format);
  } else {
    fresh.asked.result = ::DrawTextA(image_.get(), stroke.text.c_str(), stroke.count, &fresh.answer, stroke.format);
  }
  rect = fresh.answer;
  measured_ = std::move(fresh);
  return measured_->asked.result;
}

int PictureBoxWindow::draw_text(const std::string& text, bool wide, int count, RECT& rect, UINT format) {
  Stroke stroke{text, wide, count, rect, format};
  if ((format & DT_CALCRECT) != 0) return measure(stroke, rect);
  if (replayed_) {
    if (*replayed_ < strokes_.size() && strokes_[*replayed_].same_drawing(stroke)) {
      return strokes_[(*replayed_)++].result;
    }
    // The first text that differs: the image keeps what was drawn again before it.
    rebuild(*replayed_);
    replayed_.reset();
  }
  stroke.result = paint_stroke(stroke);
  strokes_.push_back(stroke);
  // Shown when the frame is settled, so that what it draws again where an old text was is
  // no change and the window never shows half a frame.
  mark(ink_of(stroke));
  return stroke.result;
}

LRESULT PictureBoxWindow::on_paint() {
  settle();
  PAINTSTRUCT paint{};
  const HDC target = ::BeginPaint(window_.get(), &paint);
  invalid_ = {};
  const RECT& area = paint.rcPaint;
  ::BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, image_.get(), area.left,
           area.top, SRCCOPY);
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
