#include "platform/x11/x11_timers.h"

#include <FL/Fl.H>

#include <algorithm>
#include <utility>

#include "platform/x11/x11_present.h"

namespace platform::x11 {

namespace {

// How far in the past FLTK lets a repeated timeout's moment be before it counts it from now.
constexpr double kRepeatSlackS = 0.05;

double monotonic_seconds() { return static_cast<double>(monotonic_microseconds()) / 1e6; }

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
  auto entry = std::make_unique<Entry>(Entry{&window_, control, seconds, monotonic_seconds() + seconds});
  Fl::add_timeout(seconds + late_, tick, entry.get());
  running_[control] = std::move(entry);
}

void Timers::tick(void* data) {
  auto* const entry = static_cast<Entry*>(data);
  const double now = monotonic_seconds();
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
