// Checks of the Windows picture box's redraw under Wine: a clear to the same colour with the
// same texts drawn again leaves the window valid and the image as it was; a changed text
// invalidates only its rectangle, and of that only the changed characters' columns, and
// leaves the image as clearing and drawing anew would; a frame that stops short of what was
// drawn before is brought to what was drawn. Prints one line per check and "N passed, N
// failed" at the end.

#include "platform/win32/win32_system_api.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/win32/win32_native_handles.h"
#include "platform/win32/win32_picture_box.h"

namespace {

using platform::win32::PictureBoxWindow;

constexpr platform::Color kNearBlack{8, 8, 8};
constexpr platform::Color kOther{40, 0, 0};
constexpr RECT kPlace{0, 0, 120, 30};

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  ++(ok ? g_passed : g_failed);
}

void pump() {
  MSG message{};
  for (int round = 0; round < 20; ++round) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    PictureBoxWindow::settle_all();
    ::Sleep(5);
  }
}

std::vector<COLORREF> image_of(PictureBoxWindow& box) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < kPlace.bottom; ++y) {
    for (int x = 0; x < kPlace.right; ++x) pixels.push_back(::GetPixel(box.hdc(), x, y));
  }
  return pixels;
}

// The display tick's drawing: the clear, then the text measured and drawn from the top left.
void frame(PictureBoxWindow& box, const std::string& text, platform::Color back = kNearBlack) {
  box.clear(back);
  platform::Rect rect{0, 0, 0, 0};
  const platform::Hdc hdc = platform::win32::from_hdc(box.hdc());
  platform::DrawTextA(hdc, text, static_cast<int>(text.size()), rect, DT_CALCRECT);
  platform::DrawTextA(hdc, text, static_cast<int>(text.size()), rect, 0);
}

bool invalid(const PictureBoxWindow& box, RECT* where = nullptr) {
  RECT area{};
  const bool any = ::GetUpdateRect(box.hwnd(), &area, FALSE) != FALSE;
  if (where) *where = area;
  return any;
}

}  // namespace

int main() {
  WNDCLASSW type{};
  type.lpfnWndProc = ::DefWindowProcW;
  type.hInstance = ::GetModuleHandleW(nullptr);
  type.lpszClassName = L"check";
  ::RegisterClassW(&type);
  const HWND parent = ::CreateWindowExW(0, L"check", L"check", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  platform::ControlLayout layout{};
  layout.kind = platform::ControlKind::PictureBox;
  layout.fore = {255, 255, 255};
  layout.font = {"Tahoma", 15, 400};
  PictureBoxWindow box(parent, kPlace, layout, {});
  PictureBoxWindow fresh(parent, {0, 40, 120, 70}, layout, {});

  frame(box, "12:34");
  pump();
  const std::vector<COLORREF> first = image_of(box);
  check(!invalid(box), "the first frame is painted");

  frame(box, "12:34");
  check(!invalid(box), "the same colour and text again invalidate nothing");
  check(image_of(box) == first, "and leave the image as it was");

  frame(box, "12:35");
  RECT area{};
  platform::Rect measured{0, 0, 0, 0};
  platform::DrawTextA(platform::win32::from_hdc(box.hdc()), "12:35", 5, measured, DT_CALCRECT);
  const bool changed = invalid(box, &area);
  check(changed && area.left >= 0 && area.top >= 0 && area.right <= measured.right && area.bottom <= measured.bottom,
        "a changed text invalidates within its rectangle only");
  frame(fresh, "12:35");
  check(image_of(box) == image_of(fresh), "and the image is the text drawn on a cleared box");
  pump();

  frame(box, "12:36");
  platform::Rect kept{0, 0, 0, 0};
  platform::DrawTextA(platform::win32::from_hdc(box.hdc()), "12:3", 4, kept, DT_CALCRECT);
  check(invalid(box, &area) && area.left >= kept.right - 1 && area.right <= measured.right,
        "a changed last character invalidates its own columns, not the characters before it");
  pump();

  box.clear(kNearBlack);
  PictureBoxWindow::settle_all();
  fresh.clear(kOther);
  fresh.clear(kNearBlack);
  check(invalid(box) && image_of(box) == image_of(fresh), "a frame that draws nothing again is a cleared box");
  pump();

  frame(box, "12:35", kOther);
  RECT whole{};
  check(invalid(box, &whole) && whole.right == kPlace.right && whole.bottom == kPlace.bottom,
        "another colour repaints the whole box");

  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  ::DestroyWindow(parent);
  return g_failed == 0 ? 0 : 1;
}
