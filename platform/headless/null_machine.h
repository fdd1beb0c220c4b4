#pragma once

// The headless backend: a whole machine in memory, with no windowing system. A test sets
// the machine up, starts the program and drives it; every request that the program makes
// of the operating system is recorded, in order, as a line of text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/types.h"

namespace platform::headless {

enum class TimeFormat {
  H24,  // 13:05:09
  H12,  // 1:05:09 PM
};

// A fresh machine: tick 0, locale 1033, code page 1252, 15 twips per pixel, the clock at
// midnight, the program in C:\Tavrelon with no files beside it, nothing recorded.
void reset();

// Time. advance() moves the machine's clock on and fires every timer that falls due, in
// order; handlers see the tick counter at their own moment.
void set_tick_count(std::uint32_t tick);
void advance(std::int64_t ms);
// The process stops for this long, as a stopped or swapped-out one does: the clock moves
// on, no timer fires meanwhile, and each timer that fell due fires once as soon as the
// machine advances again, as the system's timers do after a stall.
void stall(std::int64_t ms);
// Reading the profile makes the clock move this much per call, without firing timers.
void set_profile_read_cost(std::int64_t ms);
// Sets the clock, which the program hears of as of a set by the user.
void set_time_of_day(std::int64_t ms_since_midnight, TimeFormat format = TimeFormat::H24);
// A screen that shows frames at their own times, taking up to n ticks' frames ahead (0,
// the default: everything drawn shows at once). Frames drawn ahead are queued per box;
// box_image() tells what the screen shows at the machine's current tick.
void set_frames_ahead(int n);

void set_locale(std::uint32_t lcid);
void set_code_page(int code_page);
void set_twips_per_pixel(float x, float y);
// The desktop's dots-per-inch setting, as the Linux desktop has it (Xft.dpi): the screen
// shows every window magnified by the factor that it asks for, and the pixels that input
// names (click_at, double_click_at) are the magnified window's. The program sees the
// machine's twips per pixel all the same.
void set_desktop_dpi_setting(std::string_view setting);
void set_app_path(std::string path);
void put_file(const std::string& path, std::string bytes);
// Whether the process may open its own token.
void set_token_openable(bool openable);
// The system's words for a refused shutdown request.
void set_refusal(std::string reason);

// Every request to the operating system, e.g. "SetWindowPos(1001,-1,0,0,0,0,3)".
const std::vector<std::string>& calls();
std::vector<std::string> calls_named(std::string_view name);
void clear_calls();
// Long runs turn the record off; it is on after reset().
void set_recording(bool on);
bool ended();        // the program has ended itself
bool powered_off();  // a granted forced shutdown took the machine down
int live_regions();
// The texts of the messages shown to the user, in order.
const std::vector<std::string>& messages();  // region objects created and neither deleted nor handed to a window

// What the screen shows of a window.
struct RoundRect {
  int left, top, right, bottom, ellipse_width, ellipse_height;
  friend bool operator==(const RoundRect&, const RoundRect&) = default;
};
struct Drawn {
  std::string text;  // as drawn, decoded from the code page
  Rect rect;
};
struct BoxImage {
  std::optional<Color> back;  // none: the platform's default background
  std::vector<Drawn> drawn;   // since the last clear
  int clears = 0;
};

bool loaded(const Window& window);
bool visible(const Window& window);
int times_shown(const Window& window);
bool topmost(const Window& window);
int window_state(const Window& window);
// The window's region as the union of rounded rectangles; nullopt when it has none.
std::optional<std::vector<RoundRect>> region(const Window& window);
std::string tooltip(const Window& window, std::string_view control);
std::optional<Color> back_color(const Window& window, std::string_view control);
const BoxImage& box_image(const Window& window, std::string_view control);
std::string focus(const Window& window);

// Input, delivered as the user's actions would be.
void click(Window& window, std::string_view control);  // an image or a label
void press(Window& window, std::string_view control);  // "" for the bare background
void double_click(Window& window);                     // on the bare background
// At a pixel of the client area, as the screen shows it: reaches whatever the layout's
// stacking puts there.
void click_at(Window& window, int x, int y);
void double_click_at(Window& window, int x, int y);
void type_text(Window& window, std::string_view control, std::string text);
void press_tab(Window& window);
void close_request(Window& window);

}  // namespace platform::headless
