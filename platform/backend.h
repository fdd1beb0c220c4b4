#pragma once

// Everything a backend provides, in one list. The portable layer (forms.cpp and the
// program) calls these; each backend (win32/, x11/ over linux/, headless/) defines every
// one of them. Rules that are the same for every backend live in form_rules.h, not here.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

struct WindowState;

// --- System calls --------------------------------------------------------------------
// One function each, with the arguments and results of the system's own calls. Texts of
// calls whose names end in A are bytes in the system's ANSI code page. Paths use "\" as
// separator; a backend for a system that uses "/" translates.

// user32
bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags);
int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw);
int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format);
// The wide call; here the text is UTF-8, which the backend hands on as the system needs.
int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format);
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

// The reason that the last failed call gave, in the system's words; "" when it gave none.
std::string last_error_text();

// --- Messages to the user ------------------------------------------------------------

// Shows a modal message owned by the window, with the caption and as much of the text as a
// window holds (message_text.h), and returns when the user has dismissed it. A backend
// without a console of its own for errors (Linux) also writes the whole text on stderr.
void show_message(Hwnd owner, const std::string& caption, const std::string& text);
// Where a shutdown request that ExitWindowsEx accepted fails later (logind answers after
// the call), the backend reports the reason through this, on the user-interface thread.
void on_late_request_failure(std::function<void(const std::string& reason)> report);

// --- Texts ---------------------------------------------------------------------------
// Texts inside the program are UTF-8; these convert to and from the bytes of the system's
// ANSI code page. Characters that the code page lacks become "?", as the system's own
// conversion does.

std::string to_ansi(std::string_view utf8);
std::string from_ansi(std::string_view bytes);

// --- The program's surroundings ------------------------------------------------------

// The program's directory, without a trailing separator unless it is a root.
std::string app_path();
// Twips per pixel of the screen, horizontally and vertically.
float twips_per_pixel_x();
float twips_per_pixel_y();
// Takes up a change of the system's time zone since the last call, where the backend's
// conversions do not follow it by themselves. The clock texts of one timer event are all of
// one zone: each event that writes them calls this first, and nothing else takes it up.
void follow_time_zone();
// The time of day without date, in the user's time format.
std::string time_of_day_text();
// The wall clock's current second, counted from the system's epoch.
std::int64_t wall_clock_second();
// The wall clock in milliseconds since the same epoch: the second of a coming moment is
// floor(ms / 1000), whose clock text time_of_day_text_at() gives.
std::int64_t wall_clock_milliseconds();
// The time of day of a wall-clock second, as time_of_day_text() would have written it then.
std::string time_of_day_text_at(std::int64_t second);

// --- Windows -------------------------------------------------------------------------
// The backend's half of a window. The portable layer keeps every value in WindowState
// (window_state.h) and tells the native window what changed; the native window raises
// events back through raise() and request_unload().

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual Hwnd hwnd() const = 0;
  virtual void show() = 0;
  virtual void caption_changed() = 0;
  virtual void picture_changed() = 0;  // the window's background picture
  virtual void window_state_changed(int state) = 0;
  virtual void text_changed(int control) = 0;  // text box: take ControlState::text
  virtual std::string text(int control) = 0;   // text box: the text as it stands
  virtual void tooltip_changed(int control) = 0;
  virtual void image_changed(int control) = 0;  // picture or top of an image
  virtual void back_color_changed(int control) = 0;
  virtual Hdc hdc(int control) = 0;
  virtual void timer_changed(int control) = 0;  // enabled or interval
  // Frames drawn ahead: how many display ticks ahead the window can take frames, 0 where
  // the screen cannot show a frame at its own time. Between begin_frame and end_frame the
  // picture boxes' clearing and drawing go into the frame shown from that tick on.
  virtual int frames_ahead() const = 0;
  virtual void begin_frame(std::uint32_t tick) = 0;
  virtual void end_frame() = 0;
  // No frame queued for a tick later than this one is ever shown.
  virtual void drop_frames_after(std::uint32_t tick) = 0;
  // The same, and what is queued already taken back at once: nothing later may show, even
  // when the program goes on to other work before its next wait.
  virtual void freeze_frames_after(std::uint32_t tick) { drop_frames_after(tick); }
};

// Creates the window and its controls hidden and starts the enabled timers.
std::unique_ptr<NativeWindow> create_native_window(WindowState& window);

// --- The command line ----------------------------------------------------------------

// Shows a text the user asked for with a command-line option, in UTF-8: on the program's
// output or error stream, or, for a Windows program with neither (started from its icon), in
// a message box. False when it could not be shown at all (the Linux program says why on its
// error stream).
bool show_text(std::string_view text, bool is_error);
// A file beside the program as the help names it, and the file that an edit of it goes to:
// the same one, or, where it is a link, the file that the link leads to.
struct FileToEdit {
  std::string beside_program;
  std::string to_edit;
};
FileToEdit file_to_edit(std::string_view name);
// Whether an argument the program does not know is an error (on Linux, as for any command)
// or ignored (on Windows, where the program has always taken no notice of its command line).
bool rejects_unknown_arguments();

// --- The event loop ------------------------------------------------------------------

// Runs the event loop until the program ends; returns its exit code.
int run();
// Stops the process, or the event loop, at once.
void end_native();

}  // namespace platform
