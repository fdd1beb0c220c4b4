#pragma once

// The owners of the system's handles, one kind each, and two scoped borrowings.

#include "platform/guarded.h"
#include "platform/owned.h"
#include "platform/win32/win32_system_api.h"

namespace platform::win32 {

inline void free_gdi_object(HGDIOBJ object) { ::DeleteObject(object); }
inline void free_bitmap(HBITMAP bitmap) { free_gdi_object(bitmap); }
inline void free_font(HFONT font) { free_gdi_object(font); }
inline void free_brush(HBRUSH brush) { free_gdi_object(brush); }
inline void free_memory_dc(HDC dc) { ::DeleteDC(dc); }
inline void free_window(HWND window) { ::DestroyWindow(window); }
inline void free_icon(HICON icon) { ::DestroyIcon(icon); }
// A window's device context from GetDC goes back to the window it came from.
inline void release_window_dc(HDC dc) {
  if (::ReleaseDC(::WindowFromDC(dc), dc) == 0)
    trace_failure("ReleaseDC", "the window's device context was not released");
}

using OwnedBitmap = Owned<HBITMAP, free_bitmap>;
using OwnedFont = Owned<HFONT, free_font>;
using OwnedBrush = Owned<HBRUSH, free_brush>;
using OwnedMemoryDc = Owned<HDC, free_memory_dc>;
using OwnedWindow = Owned<HWND, free_window>;
using OwnedIcon = Owned<HICON, free_icon>;
using OwnedWindowDc = Owned<HDC, release_window_dc>;

// Selects an object into a device context for one scope, then puts the old one back.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  ~Selected() { ::SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The screen's device context, borrowed for one scope.
class ScreenDc {
 public:
  ScreenDc() : dc_(::GetDC(nullptr)) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() { ::ReleaseDC(nullptr, dc_); }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace platform::win32
