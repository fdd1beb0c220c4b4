// The headless machine's clock and its timers: time moves only when a test moves it.

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

namespace headless {

// Enabling starts a whole interval from now, even for a timer already running; disabling forgets
// the tick that was pending.
void HeadlessWindow::timer_changed(int control) {
  const ControlState& c = state_.controls[control];
  if (c.enabled) {
    timers[control] = {control, machine().now + c.interval_ms};
  } else {
    timers.erase(control);
  }
}

// The subtraction may wrap, and tick() wraps back: tick 5 set at 10 ms gives a base of 4294967291,
// which reads 5 again.
void set_tick_count(std::uint32_t tick) { machine().tick_base = tick - static_cast<std::uint32_t>(machine().now); }

void advance(std::int64_t ms) {
  const std::int64_t until = machine().now + ms;
  // Searches anew after each tick, since a handler may start or stop timers. Of timers due
  // together, the lowest window handle goes first, then the lowest control index.
  for (;;) {
    if (program_ended() || machine().powered_off) break;
    HeadlessWindow* due_window = nullptr;
    const TimerSlot* due = nullptr;
    for (const auto& [hwnd, window] : machine().windows) {
      for (const auto& [control, slot] : window->timers) {
        if (slot.next_due <= until && (due == nullptr || slot.next_due < due->next_due)) {
          due = &slot;
          due_window = window;
        }
      }
    }
    if (due == nullptr) break;
    const int control = due->control;
    // A timer already overdue, say after a costly profile read, must not turn the clock back.
    machine().now = std::max(machine().now, due->next_due);
    // Set before the handler runs, so that a handler's own restart of the timer stands.
    due_window->timers[control].next_due += due_window->state().controls[control].interval_ms;
    raise(due_window->state(), control, Event::Tick);
  }
  // A handler may have moved the clock past the goal already.
  machine().now = std::max(machine().now, until);
}

void stall(std::int64_t ms) {
  machine().now += ms;
  for (const auto& [hwnd, window] : machine().windows) {
    // Missed ticks shrink to one: a 100 ms timer stalled for 350 ms from its start fires once at
    // 350 and is next due at 450.
    for (auto& [control, slot] : window->timers) slot.next_due = std::max(slot.next_due, machine().now);
  }
}

void set_time_of_day(std::int64_t ms_since_midnight, TimeFormat format) {
  // Both settings are in place before the listener runs, so it reads the new time.
  machine().time_of_day_base = ms_since_midnight - machine().now;
  machine().time_format = format;
  // A set of the clock, as the user or a time service makes it.
  if (machine().clock_changed && !program_ended()) machine().clock_changed();
}

}  // namespace headless

using headless::machine;

std::uint32_t GetTickCount() { return machine().tick(); }

std::int64_t wall_clock_second() {
  const std::int64_t ms = wall_clock_milliseconds();
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

std::int64_t wall_clock_milliseconds() { return machine().time_of_day_base + machine().now; }

void follow_time_zone() {}  // the machine's clock has no zone

// Holds one listener; a later one replaces it.
void on_clock_change(std::function<void()> changed) { machine().clock_changed = std::move(changed); }

std::string time_of_day_text() { return time_of_day_text_at(wall_clock_second()); }

std::string time_of_day_text_at(std::int64_t second) {
  constexpr std::int64_t kDay = 86'400;
  const int seconds = static_cast<int>((second % kDay + kDay) % kDay);
  const int h = seconds / 3600;
  const int m = seconds / 60 % 60;
  const int s = seconds % 60;
  char text[32];
  if (machine().time_format == headless::TimeFormat::H24) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, s, h < 12 ? "AM" : "PM");
  }
  return text;
}

}  // namespace platform
