// The least a Win32 program can do to show the timer's two read-outs at 10 Hz: the window
// of the timer's size, the same face and sizes at the same places, a 100 ms timer that
// formats the elapsed time and the time of day, and invalidates a read-out only when its
// text changed; the paint clears and draws only what was invalidated. Under Wine, the cost
// that the timer's own redraw is set against. The font is "digital.ttf" beside the exe.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

struct Readout {
  RECT box;
  int top;  // of the text, in the box
  HFONT font = nullptr;
  COLORREF colour;
  char text[64] = "";
};

Readout g_elapsed{{36, 50, 212, 72}, -8, nullptr, RGB(255, 255, 255)};
Readout g_clock{{36, 37, 127, 49}, 0, nullptr, RGB(255, 128, 0)};
HBRUSH g_back = nullptr;
DWORD g_start = 0;

void set_text(HWND window, Readout& readout, const char* text) {
  if (std::strcmp(readout.text, text) == 0) return;
  std::snprintf(readout.text, sizeof readout.text, "%s", text);
  InvalidateRect(window, &readout.box, FALSE);
}

void tick(HWND window) {
  const DWORD now = GetTickCount();
  const DWORD seconds = (now - g_start + 500) / 1000;
  char elapsed[64];
  std::snprintf(elapsed, sizeof elapsed, "%02lu:%02lu:%02lu.%lu", seconds / 3600, seconds / 60 % 60, seconds % 60,
                now / 100 % 10);
  set_text(window, g_elapsed, elapsed);
  char clock[64] = "";
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, clock, sizeof clock);
  set_text(window, g_clock, clock);
}

void paint(HDC dc, const RECT& area, const Readout& readout) {
  RECT overlap;
  if (!IntersectRect(&overlap, &area, &readout.box)) return;
  FillRect(dc, &readout.box, g_back);
  SelectObject(dc, readout.font);
  SetTextColor(dc, readout.colour);
  RECT text = readout.box;
  text.top += readout.top;
  DrawTextA(dc, readout.text, -1, &text, DT_NOCLIP);
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      tick(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window, &ps);
      SetBkMode(dc, TRANSPARENT);
      if (ps.fErase) FillRect(dc, &ps.rcPaint, g_back);
      paint(dc, ps.rcPaint, g_elapsed);
      paint(dc, ps.rcPaint, g_clock);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HFONT digital_font(int pixels, int weight) {
  return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"DigifaceWide");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  wchar_t* slash = std::wcsrchr(path, L'\\');
  if (!slash || slash - path + 12 >= MAX_PATH) return 1;
  std::wcscpy(slash + 1, L"digital.ttf");
  AddFontResourceExW(path, FR_PRIVATE, nullptr);
  // 21.75 and 7.5 points at 96 dpi, as the timer's read-outs.
  g_elapsed.font = digital_font(29, FW_NORMAL);
  g_clock.font = digital_font(10, FW_BOLD);
  g_back = CreateSolidBrush(RGB(8, 8, 8));

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = instance;
  window_class.hbrBackground = nullptr;
  window_class.lpszClassName = L"ticker";
  if (!RegisterClassW(&window_class)) return 1;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"ticker", L"ticker", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 241, 107,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  g_start = GetTickCount();
  SetTimer(window, 1, 100, nullptr);
  tick(window);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
