#include "platform/x11/x11_timers.h"

#include <FL/Fl.H>

namespace platform::x11 {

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
  auto entry = std::make_unique<Entry>(Entry{&window_, control, c.interval_ms / 1000.0});
  Fl::add_timeout(entry->seconds, tick, entry.get());
  running_[control] = std::move(entry);
}

void Timers::tick(void* data) {
  const auto* entry = static_cast<const Entry*>(data);
  // Rescheduled first: the handler may stop this timer, or unload the window with it.
  Fl::repeat_timeout(entry->seconds, tick, data);
  platform::raise(*entry->window, entry->control, Event::Tick);
}

}  // namespace platform::x11
