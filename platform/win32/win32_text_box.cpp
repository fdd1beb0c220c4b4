/*
 * Wraps one edit control, converting between the program's UTF-8 and the control's UTF-16. The
 * text lives only in the control: text and set_text read and write it there. Setting a back colour
 * stores it with its brush and asks for a repaint, and colours hands both over when the parent is
 * asked how to paint the control.
 */
#include "platform/win32/win32_text_box.h"

#include "platform/win32/win32_font.h"
#include "platform/win32/win32_utf16.h"

namespace platform::win32 {

TextBoxWindow::TextBoxWindow(HWND parent, const RECT& place, const ControlLayout& layout, const std::string& text)
    : fore_(RGB(layout.fore.r, layout.fore.g, layout.fore.b)), font_(create_layout_font(layout.font)) {
  window_.reset(::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                                  place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr));
  ::SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SendMessageW(window_.get(), EM_SETLIMITTEXT, 0, 0);  // 0: as long as the system allows
  set_text(text);
}

std::string TextBoxWindow::text() const {
  const int length = ::GetWindowTextLengthW(window_.get());
  // One more than the length, for the null that the system writes; the resize below drops it
  // again.
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window_.get(), wide.data(), length + 1);
  wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return utf8(wide);
}

void TextBoxWindow::set_text(const std::string& text) {
  const std::wstring wide = utf16(text);
  ::SetWindowTextW(window_.get(), wide.c_str());
}

void TextBoxWindow::set_back(Color color) {
  back_ = RGB(color.r, color.g, color.b);
  back_brush_.reset(::CreateSolidBrush(*back_));
  ::InvalidateRect(window_.get(), nullptr, TRUE);
}

HBRUSH TextBoxWindow::colours(HDC dc) const {
  // Until set_back has been called there is no brush to give.
  if (!back_) return nullptr;
  ::SetTextColor(dc, fore_);
  ::SetBkColor(dc, *back_);
  // The brush stays the box's own: the caller must not delete it.
  return back_brush_.get();
}

}  // namespace platform::win32
