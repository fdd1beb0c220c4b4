#pragma once

// Everything a backend provides, in one list. The portable layer (forms.cpp and the
// program) calls these; each backend defines every one of them. Rules that are the same for
// every backend live in form_rules.h, not here.
//
// The list is in sections, one role each. A backend implements role R in <prefix>_R.cpp in
// its folder, so `ls platform/*/*_R.cpp` lists every backend's R. The Linux program is made
// of four folders: x11/ (its windows), linux/ (the desktop's services), posix/ (files and
// the console) and winlike/ (the imitation of Windows that it shares with the headless
// machine).
//
//   role          Windows (win32/)        Linux (x11/, linux/, posix/, winlike/)     headless/
//   window        win32_window            x11_window                                null_window
//   text_draw     win32_text_draw         x11_text_draw                             null_text_draw
//   region        win32_region            winlike_region                            null_region
//   font          win32_font              x11_font                                  null_font
//   message       win32_message           x11_message                               null_message
//   shutdown      win32_shutdown          linux_shutdown                            null_shutdown
//   token         win32_token             winlike_token                             null_token
//   clock         win32_clock             linux_clock                               null_clock
//   locale        win32_locale            linux_locale                              null_locale
//   profile       win32_profile           linux_profile                             null_profile
//   open          win32_open              linux_open                                null_open
//   code_page     win32_code_page         linux_code_page                           null_code_page
//   surroundings  win32_surroundings      linux_surroundings, x11_surroundings      null_surroundings
//   command_line  win32_command_line      posix_command_line, linux_command_line    (none: tests call
//                                                                                    the parser itself)
//   event_loop    win32_event_loop        x11_event_loop                            null_event_loop
//
// The seams between the portable layer and a backend, and no others:
//   1. The free functions below: declared here, defined by each backend as in the table.
//   2. NativeWindow (the window section): declared here; derived by Win32Window
//      (win32/win32_window.h), X11Window (x11/x11_window.h) and HeadlessWindow
//      (headless/null_internal.h).
//   3. The calls for backends, raise(), request_unload(), program_ended() and
//      begin_program(): declared in window_state.h, defined by the portable layer
//      (forms.cpp), called by the backends with the events of their windows.
//   4. The services' event loop, add_timeout() and watch_fd(): declared in
//      linux/linux_event_loop.h, defined by the windowing backend that carries the Linux
//      services (x11/x11_event_loop.cpp), called by linux_open.cpp and linux_shutdown.cpp.
//
// The entries keep the system's own names, arguments and results, and the DLL that each
// comes from is said beside it. Texts of calls whose names end in A are bytes in the
// system's ANSI code page. Paths use "\" as separator; a backend for a system that uses
// "/" translates.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

struct WindowState;

// --- window ----------------------------------------------------------------------------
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

// user32
bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags);
int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw);
bool ReleaseCapture();
std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam);

// --- text_draw -------------------------------------------------------------------------

// user32
int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format);
// The wide call; here the text is UTF-8, which the backend hands on as the system needs.
int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format);

// --- region ----------------------------------------------------------------------------

// gdi32
Hrgn CreateRectRgn(int left, int top, int right, int bottom);
Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height);
int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode);
bool DeleteObject(Hrgn object);

// --- font ------------------------------------------------------------------------------

// gdi32
int AddFontResourceA(const std::string& path);

// --- message ---------------------------------------------------------------------------

// Shows a modal message owned by the window, with the caption and as much of the text as a
// window holds (message_text.h), and returns when the user has dismissed it. A backend
// without a console of its own for errors (Linux) also writes the whole text on stderr.
void show_message(Hwnd owner, const std::string& caption, const std::string& text);

// --- shutdown --------------------------------------------------------------------------

// user32
bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved);
// The reason that the last failed call gave, in the system's words; "" when it gave none.
std::string last_error_text();
// Where a shutdown request that ExitWindowsEx accepted fails later (logind answers after
// the call), the backend reports the reason through this, on the user-interface thread.
void on_late_request_failure(std::function<void(const std::string& reason)> report);

// --- token -----------------------------------------------------------------------------
// The process and its token, whose shutdown privilege the request needs.

// kernel32
Handle GetCurrentProcess();
bool CloseHandle(Handle handle);
// advapi32
bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token);
bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid);
bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length);

// --- clock -----------------------------------------------------------------------------

// kernel32
std::uint32_t GetTickCount();
// Takes up a change of the system's time zone since the last call, where the backend's
// conversions do not follow it by themselves. The clock texts of one timer event are all of
// one zone: each event that writes them calls this first, and nothing else takes it up.
void follow_time_zone();
// Calls `changed` on the user-interface thread when the wall clock has been set or the time
// zone has changed (the latter as follow_time_zone() takes it up): clock texts written ahead
// for coming moments, and check moments planned from the clock, are then stale. One listener;
// a backend that draws nothing ahead and wakes for every check (Windows) may never call it.
void on_clock_change(std::function<void()> changed);
// The time of day without date, in the user's time format.
std::string time_of_day_text();
// The wall clock's current second, counted from the system's epoch.
std::int64_t wall_clock_second();
// The wall clock in milliseconds since the same epoch: the second of a coming moment is
// floor(ms / 1000), whose clock text time_of_day_text_at() gives.
std::int64_t wall_clock_milliseconds();
// The time of day of a wall-clock second, as time_of_day_text() would have written it then.
std::string time_of_day_text_at(std::int64_t second);

// --- locale ----------------------------------------------------------------------------

// kernel32
std::uint32_t GetSystemDefaultLCID();

// --- profile ---------------------------------------------------------------------------

// kernel32
std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path);

// --- open ------------------------------------------------------------------------------

// shell32; a null file is passed as file == nullptr.
std::intptr_t ShellExecuteA(Hwnd owner, const std::string& operation, const std::string* file,
                            const std::string& parameters, const std::string& directory, int show);

// --- code_page -------------------------------------------------------------------------
// Texts inside the program are UTF-8; these convert to and from the bytes of the system's
// ANSI code page. Characters that the code page lacks become "?", as the system's own
// conversion does.

std::string to_ansi(std::string_view utf8);
std::string from_ansi(std::string_view bytes);

// --- surroundings ----------------------------------------------------------------------

// The program's directory, without a trailing separator unless it is a root.
std::string app_path();
// Twips per pixel of the screen, horizontally and vertically.
float twips_per_pixel_x();
float twips_per_pixel_y();

// --- command_line ----------------------------------------------------------------------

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

// --- event_loop ------------------------------------------------------------------------

// Runs the event loop until the program ends; returns its exit code.
int run();
// Stops the process, or the event loop, at once.
void end_native();

}  // namespace platform
