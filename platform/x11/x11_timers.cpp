#include "platform/x11/x11_timers.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform::x11 {

namespace {

// How far in the past FLTK lets a repeated timeout's moment be before it counts it from now.
constexpr double kRepeatSlackS = 0.05;

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double Timers::late_ = 0;

Timers::~Timers() {
  for (auto& [control, entry] : running_) Fl::remove_timeout(tick, entry.get());
}

void Timers::update(int control) {
  const ControlState& c = window_.controls[control];
  const auto found = running_.find(control);
  if (found != running_.end()) {
    Fl::remove_timeout(tick, found->second.get());
    running_.erase(found);
  }
  if (!c.enabled || c.interval_ms <= 0) return;
  const double seconds = c.interval_ms / 1000.0;
  auto entry = std::make_unique<Entry>(Entry{&window_, control, seconds, steady_seconds() + seconds});
  Fl::add_timeout(seconds + late_, tick, entry.get());
  running_[control] = std::move(entry);
}

void Timers::tick(void* data) {
  auto* const entry = static_cast<Entry*>(data);
  const double now = steady_seconds();
  const double late = std::max(0.0, now - entry->due);
  // Rescheduled first, on its own phase, as FLTK repeats it: a repeat already more than
  // kRepeatSlackS past comes at once, and the phase starts again from now. The handler may
  // stop this timer, or unload the window with it.
  entry->due = entry->seconds - late < -kRepeatSlackS ? now : entry->due + entry->seconds;
  Fl::repeat_timeout(entry->seconds, tick, data);
  const double outer = std::exchange(late_, late);
  platform::raise(*entry->window, entry->control, Event::Tick);
  late_ = outer;
}

}  // namespace platform::x11
