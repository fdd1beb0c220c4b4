#pragma once

// The operating-system services that the program calls, one function each, with the
// arguments and results of the system's own calls. Texts of calls whose names end in A
// are bytes in the system's ANSI code page (see text.h). Paths use "\" as separator;
// a backend for a system that uses "/" translates.

#include <cstdint>
#include <span>
#include <string>

#include "platform/types.h"

namespace platform {

// user32
bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags);
int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw);
int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format);
bool ReleaseCapture();
std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam);
bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved);

// gdi32
int AddFontResourceA(const std::string& path);
Hrgn CreateRectRgn(int left, int top, int right, int bottom);
Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height);
int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode);
bool DeleteObject(Hrgn object);

// kernel32
std::uint32_t GetTickCount();
std::uint32_t GetSystemDefaultLCID();
std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path);
Handle GetCurrentProcess();
bool CloseHandle(Handle handle);

// advapi32
bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token);
bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid);
bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length);

// shell32; a null file is passed as file == nullptr.
std::intptr_t ShellExecuteA(Hwnd owner, const std::string& operation, const std::string* file,
                            const std::string& parameters, const std::string& directory, int show);

// Owns a kernel handle and closes it when it goes out of scope.
class ScopedHandle {
 public:
  ScopedHandle() = default;
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() {
    if (handle_ != 0) CloseHandle(handle_);
  }
  Handle get() const { return handle_; }
  Handle* out() { return &handle_; }

 private:
  Handle handle_ = 0;
};

}  // namespace platform
