// Checks of the Windows picture box's redraw under Wine: a clear to the same colour with the
// same texts drawn again leaves the window untouched and the image as it was; a changed text
// is copied to the window when the frame is settled, only its changed characters' columns,
// with nothing left to repaint, and leaves the image as clearing and drawing anew would; a
// frame that stops short of what was drawn before is brought to what was drawn; an exposed,
// shown again or restored window shows its image. Prints one line per check and "N passed,
// N failed" at the end.

#include "platform/win32/win32_system_api.h"

#include <algorithm>
#include <cstddef>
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

bool invalid(const PictureBoxWindow& box) {
  RECT area{};
  return ::GetUpdateRect(box.hwnd(), &area, FALSE) != FALSE;
}

// A colour the box never draws: what still shows it on the window was not drawn there since.
constexpr COLORREF kMarker = RGB(255, 0, 255);

// What the window itself shows, not the image behind it.
std::vector<COLORREF> window_of(const PictureBoxWindow& box) {
  const HDC dc = ::GetDC(box.hwnd());
  std::vector<COLORREF> pixels;
  for (int y = 0; y < kPlace.bottom; ++y) {
    for (int x = 0; x < kPlace.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::ReleaseDC(box.hwnd(), dc);
  return pixels;
}

void mark_window(const PictureBoxWindow& box) {
  const HDC dc = ::GetDC(box.hwnd());
  const HBRUSH brush = ::CreateSolidBrush(kMarker);
  const RECT all{0, 0, kPlace.right, kPlace.bottom};
  ::FillRect(dc, &all, brush);
  ::DeleteObject(brush);
  ::ReleaseDC(box.hwnd(), dc);
  ::GdiFlush();
}

// Where the window was drawn on since it was marked, as a rectangle (empty for nowhere);
// false when a pixel drawn differs from the image.
bool drawn_from_image(PictureBoxWindow& box, RECT& drawn) {
  const std::vector<COLORREF> shown = window_of(box);
  const std::vector<COLORREF> image = image_of(box);
  drawn = {kPlace.right, kPlace.bottom, 0, 0};
  bool same = true;
  for (int y = 0; y < kPlace.bottom; ++y) {
    for (int x = 0; x < kPlace.right; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kPlace.right + x;
      if (shown[i] == kMarker) continue;
      same = same && shown[i] == image[i];
      drawn = {std::min<LONG>(drawn.left, x), std::min<LONG>(drawn.top, y), std::max<LONG>(drawn.right, x + 1),
               std::max<LONG>(drawn.bottom, y + 1)};
    }
  }
  return same;
}

// The width of a text in the box's font, measured as the read-outs measure.
LONG width_of(PictureBoxWindow& box, const std::string& text) {
  platform::Rect rect{0, 0, 0, 0};
  platform::DrawTextA(platform::win32::from_hdc(box.hdc()), text, static_cast<int>(text.size()), rect, DT_CALCRECT);
  return rect.right;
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
  check(!invalid(box) && window_of(box) == first, "the first frame is painted");

  RECT drawn{};
  mark_window(box);
  frame(box, "12:34");
  PictureBoxWindow::settle_all();
  check(drawn_from_image(box, drawn) && ::IsRectEmpty(&drawn) && !invalid(box),
        "the same colour and text again draw nothing on the window");
  check(image_of(box) == first, "and leave the image as it was");
  pump();

  // The tick's changes reach the window when the frame is settled, with no paint message.
  mark_window(box);
  frame(box, "12:35");
  PictureBoxWindow::settle_all();
  const bool same = drawn_from_image(box, drawn);
  check(same && !::IsRectEmpty(&drawn) && drawn.right <= width_of(box, "12:35") && !invalid(box),
        "a changed text is copied from the image at once, within its rectangle, nothing left to repaint");
  frame(fresh, "12:35");
  check(image_of(box) == image_of(fresh), "and the image is the text drawn on a cleared box");
  pump();

  mark_window(box);
  frame(box, "12:36");
  PictureBoxWindow::settle_all();
  check(drawn_from_image(box, drawn) && drawn.left >= width_of(box, "12:3") - 1 && !invalid(box),
        "a changed last character is copied in its own columns, not the characters before it");
  pump();

  mark_window(box);
  box.clear(kNearBlack);
  PictureBoxWindow::settle_all();
  fresh.clear(kOther);
  fresh.clear(kNearBlack);
  check(drawn_from_image(box, drawn) && !::IsRectEmpty(&drawn) && image_of(box) == image_of(fresh),
        "a frame that draws nothing again is a cleared box, on the window too");
  pump();

  mark_window(box);
  frame(box, "12:35", kOther);
  PictureBoxWindow::settle_all();
  check(window_of(box) == image_of(box), "another colour copies the whole box");
  pump();

  // Paints bring back what was exposed, from the same image the ticks copy from.
  mark_window(box);
  ::InvalidateRect(box.hwnd(), nullptr, FALSE);
  ::UpdateWindow(box.hwnd());
  check(window_of(box) == image_of(box), "an exposed box repaints its image");

  struct Away {
    const char* what;
    int leave;
    int back;
  };
  const Away aways[] = {{"a box shown again", SW_HIDE, SW_SHOW}, {"a restored box", SW_MINIMIZE, SW_RESTORE}};
  int next = 40;
  for (const Away& away : aways) {
    ::ShowWindow(parent, away.leave);
    pump();
    frame(box, "12:" + std::to_string(next++));
    PictureBoxWindow::settle_all();
    frame(box, "12:" + std::to_string(next++));
    pump();
    ::ShowWindow(parent, away.back);
    pump();
    frame(fresh, "12:" + std::to_string(next - 1));
    check(window_of(box) == image_of(box) && image_of(box) == image_of(fresh),
          (std::string(away.what) + " shows what was drawn while it was away").c_str());
  }

  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  ::DestroyWindow(parent);
  return g_failed == 0 ? 0 : 1;
}
