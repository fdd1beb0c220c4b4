// The operating-system calls of the headless machine.

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/headless/null_internal.h"
#include "platform/message_text.h"
#include "platform/winlike/winlike_code_page.h"
#include "platform/winlike/winlike_profile.h"
#include "platform/winlike/winlike_token_table.h"

namespace platform {

namespace {

using headless::machine;

// The separator is empty before the first argument and a comma before the others, so a name with
// the arguments 5 and 7 gives "name(5,7)" and one without arguments gives "name()". calls_named()
// relies on the bracket right after the name.
template <typename... Args>
std::string call_text(std::string_view name, const Args&... args) {
  std::ostringstream out;
  out << name << '(';
  const char* separator = "";
  ((out << separator << args, separator = ","), ...);
  (void)separator;  // unused when there are no arguments
  out << ')';
  return out.str();
}

// The line is put together only while recording is on, but the caller's arguments are evaluated
// either way.
template <typename... Args>
void record(std::string_view name, const Args&... args) {
  if (machine().recording) machine().record(call_text(name, args...));
}

// Null for a handle that no window holds, which SetWindowPos and SetWindowRgn turn into their
// failure values.
headless::HeadlessWindow* window_of(Hwnd hwnd) {
  const auto found = machine().windows.find(hwnd);
  return found == machine().windows.end() ? nullptr : found->second;
}

// Width and line height of one character of a picture box's font, in pixels.
struct Cell {
  int width;
  int height;
};

// No font is measured: the cell is a fixed share of the em, so results are the same on every run.
// An em of 16 pixels gives a cell 10 wide (9.6 rounded) and 20 high.
Cell cell_of(const ControlLayout& layout) {
  const double em = points_to_pixels(layout.font.size_pt, machine().tpp_y);
  return {static_cast<int>(std::lround(em * 0.6)), static_cast<int>(std::lround(em * 1.25))};
}

}  // namespace

// Of the whole request only the topmost state takes effect, and nothing here takes it back;
// position, size and flags are kept just in the record.
bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  record("SetWindowPos", hwnd, insert_after, x, y, cx, cy, flags);
  auto* window = window_of(hwnd);
  if (window == nullptr) return false;
  if (insert_after == HWND_TOPMOST) window->topmost = true;
  return true;
}

// Returns 0 for an unknown window or region and changes nothing then. Region 0 takes the window's
// region away.
int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw) {
  record("SetWindowRgn", hwnd, region, redraw ? -1 : 0);
  auto* window = window_of(hwnd);
  if (window == nullptr) return 0;
  if (region == 0) {
    window->region.reset();
    return 1;
  }
  const auto found = machine().regions.find(region);
  if (found == machine().regions.end()) return 0;
  window->region = found->second;  // the window takes the region over
  // From here on the handle is unknown: DeleteObject and CombineRgn fail on it, and live_regions()
  // no longer counts it.
  machine().regions.erase(found);
  return 1;
}

namespace {

// Counts the bytes that do not continue a character (those not of the form 10xxxxxx), so "é", two
// bytes in UTF-8, counts as one.
std::size_t utf8_length(std::string_view utf8) {
  std::size_t characters = 0;
  for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

// A picture box's text as drawn: one cell per character, or just measured.
int draw_cells(Hdc hdc, const std::string& drawn, int count, Rect& rect, std::uint32_t format) {
  // A device context stands for one box of one window; an unknown one draws nothing and gives a
  // height of 0.
  const auto found = machine().hdcs.find(hdc);
  if (found == machine().hdcs.end()) return 0;
  auto& [window, control] = found->second;
  const Cell cell = cell_of(*window->state().controls[control].layout);
  // Measuring writes only the right and bottom edges and leaves the image alone. Five characters
  // in cells of 10 by 20, from left 3 and top 0, give right 53 and bottom 20.
  if ((format & DT_CALCRECT) != 0) {
    rect.right = rect.left + cell.width * count;
    rect.bottom = rect.top + cell.height;
    return cell.height;
  }
  window->drawing_image(control).drawn.push_back({drawn, rect});
  return cell.height;
}

}  // namespace

// The count is in bytes of the code page, so the text is cut before it is decoded; a count beyond
// its end takes the whole text.
int DrawTextA(Hdc hdc, const std::string& text, int count, Rect& rect, std::uint32_t format) {
  const std::string drawn = from_ansi(std::string_view(text).substr(0, static_cast<std::size_t>(count)));
  record("DrawTextA", hdc, drawn, count, format);
  return draw_cells(hdc, drawn, count, rect, format);
}

// There is no count from the caller here, so the width comes from the characters of the UTF-8
// text, not from its bytes.
int DrawTextW(Hdc hdc, const std::string& utf8, Rect& rect, std::uint32_t format) {
  record("DrawTextW", hdc, utf8, format);
  return draw_cells(hdc, utf8, static_cast<int>(utf8_length(utf8)), rect, format);
}

bool ReleaseCapture() {
  record("ReleaseCapture");
  return true;
}

// No window receives the message; the record is its only trace.
std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam) {
  record("SendMessageA", hwnd, message, wparam, lparam);
  return 0;
}

// Needs both the shutdown privilege, enabled beforehand through AdjustTokenPrivileges, and the
// EWX_SHUTDOWN flag. A refusal leaves its reason for last_error_text(); a success does not clear
// an earlier one. Once the machine is powered off, advance() fires no more timers.
bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  record("ExitWindowsEx", flags, reserved);
  if (!machine().tokens.shutdown_enabled() || (flags & EWX_SHUTDOWN) == 0) {
    machine().last_error = machine().refusal;
    return false;
  }
  // A forced shutdown closes every program at once, this one among them.
  machine().powered_off = true;
  return true;
}

std::string last_error_text() { return machine().last_error; }

// Returns at once, without waiting for an answer. The record and messages() both hold the text as
// shown, not as passed in.
void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  // The machine shows what every backend shows of the text.
  const std::string shown = message_as_shown(text);
  record("MessageBox", owner, caption, shown);
  machine().messages.push_back(shown);
}

// Requests on this machine succeed or fail before they return, so the listener would have nothing
// to hear and is dropped.
void on_late_request_failure(std::function<void(const std::string& reason)> report) { (void)report; }

// The path comes in the code page, while files are kept under lower-case UTF-8 paths, so it is
// decoded first and lowered after. An empty file counts as no font.
int AddFontResourceA(const std::string& path) {
  record("AddFontResourceA", from_ansi(path));
  const auto found = machine().files.find(headless::lower(from_ansi(path)));
  return found != machine().files.end() && !found->second.empty() ? 1 : 0;
}

Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
  const Hrgn handle = machine().next_object++;
  record("CreateRectRgn", left, top, right, bottom);
  auto& region = machine().regions[handle];
  // A rectangle without area still gets a handle, with an empty list behind it, and so can serve
  // as the destination of CombineRgn.
  if (right > left && bottom > top) region.push_back({left, top, right, bottom, 0, 0});
  return handle;
}

// The ellipse sizes are kept beside the edges; CreateRectRgn stores zeros there for square
// corners.
Hrgn CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  const Hrgn handle = machine().next_object++;
  record("CreateRoundRectRgn", left, top, right, bottom, ellipse_width, ellipse_height);
  machine().regions[handle] = {{left, top, right, bottom, ellipse_width, ellipse_height}};
  return handle;
}

// The destination must exist already, and its old content is replaced. RGN_OR and RGN_COPY are the
// modes known here, and RGN_COPY does not look at the second source.
int CombineRgn(Hrgn destination, Hrgn source1, Hrgn source2, int mode) {
  record("CombineRgn", destination, source1, source2, mode);
  auto& regions = machine().regions;
  if (!regions.contains(destination) || !regions.contains(source1)) return 0;
  // Worked out in a copy, because the destination may also be one of the sources.
  std::vector<headless::RoundRect> result = regions[source1];
  if (mode == RGN_OR) {
    if (!regions.contains(source2)) return 0;
    const auto& second = regions[source2];
    // The union is a plain joining of the lists: overlapping rectangles are not merged, so one and
    // two make three.
    result.insert(result.end(), second.begin(), second.end());
  } else if (mode != RGN_COPY) {
    return 0;
  }
  regions[destination] = std::move(result);
  return regions[destination].empty() ? 1 : 2;  // NULLREGION or SIMPLEREGION
}

// True once for each region: a handle already deleted, or handed to a window, gives false.
bool DeleteObject(Hrgn object) {
  record("DeleteObject", object);
  return machine().regions.erase(object) == 1;
}

// The counter has 32 bits and wraps: from a base of 4294967290, ten milliseconds on, it reads 4.
std::uint32_t GetTickCount() { return machine().tick(); }

std::uint32_t GetSystemDefaultLCID() {
  record("GetSystemDefaultLCID");
  return machine().lcid;
}

std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  record("GetPrivateProfileStringA", section, key, default_value, buffer.size(), from_ansi(path));
  // Moves the clock without firing timers; those that fall due meanwhile wait for the next
  // advance().
  machine().now += machine().profile_read_cost;
  const auto found = machine().files.find(headless::lower(from_ansi(path)));
  // Stays empty where there is no such file, which keeps a missing file apart from an empty one.
  std::optional<std::string_view> file;
  if (found != machine().files.end()) file = found->second;
  return read_profile_string(file, section, key, default_value, buffer, machine().code_page);
}

Handle GetCurrentProcess() {
  record("GetCurrentProcess");
  return kCurrentProcess;
}

bool CloseHandle(Handle handle) {
  record("CloseHandle", handle);
  return machine().tokens.close(handle);
}

// When the machine refuses, the token table is not reached and the caller's handle stays as it
// was.
bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token) {
  record("OpenProcessToken", static_cast<std::intptr_t>(process), desired_access);
  if (!machine().token_openable) return false;
  return machine().tokens.open(process, desired_access, token, machine().next_object);
}

bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid) {
  record("LookupPrivilegeValueA", system_name, name);
  return TokenTable::lookup(system_name, name, luid);
}

bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length) {
  // The first entry is read for the record whatever disable_all says, so new_state must not be
  // null.
  const auto& entry = new_state->privileges[0];
  record("AdjustTokenPrivileges", token, disable_all ? 1 : 0, new_state->count, entry.luid.low, entry.luid.high,
         entry.attributes, buffer_length);
  return machine().tokens.adjust(token, disable_all, new_state, previous_state, return_length);
}

// Starts nothing. A null file is recorded as "(null)" and fails just as an empty one does.
std::intptr_t ShellExecuteA(Hwnd owner, const std::string& operation, const std::string* file,
                            const std::string& parameters, const std::string& directory, int show) {
  record("ShellExecuteA", owner, operation, file != nullptr ? from_ansi(*file) : "(null)", parameters, directory, show);
  return file != nullptr && !file->empty() ? 42 : 2;  // above 32 is success; 2: file not found
}

std::string to_ansi(std::string_view utf8) { return winlike::utf8_to_code_page(utf8, machine().code_page); }

std::string from_ansi(std::string_view bytes) { return winlike::code_page_to_utf8(bytes, machine().code_page); }

std::string app_path() { return machine().app_path; }

float twips_per_pixel_x() { return machine().tpp_x; }

float twips_per_pixel_y() { return machine().tpp_y; }

std::int64_t wall_clock_second() {
  const std::int64_t ms = wall_clock_milliseconds();
  // Rounds down on both sides of midnight: 1500 ms is second 1, and -1 ms is second -1. Plain
  // division would put -1 ms into second 0.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::int64_t wall_clock_milliseconds() { return machine().time_of_day_base + machine().now; }

void follow_time_zone() {}  // the machine's clock has no zone

std::string time_of_day_text() { return time_of_day_text_at(wall_clock_second()); }

std::string time_of_day_text_at(std::int64_t second) {
  constexpr std::int64_t kDay = 86'400;
  // The remainder of a negative number is negative, hence the added day: second -1 becomes 86399,
  // which shows as 23:59:59.
  const int seconds = static_cast<int>((second % kDay + kDay) % kDay);
  const int h = seconds / 3600;
  const int m = seconds / 60 % 60;
  const int s = seconds % 60;
  char text[32];
  if (machine().time_format == headless::TimeFormat::H24) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  } else {
    // Hours 0 and 12 both show as 12, the first with AM and the second with PM; 13 shows as 1 PM.
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, s, h < 12 ? "AM" : "PM");
  }
  return text;
}

}  // namespace platform
