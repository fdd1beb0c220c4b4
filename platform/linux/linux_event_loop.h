#pragma once

// The event loop that the desktop services run in. The windowing backend owns the loop and
// provides these two calls (the X11 backend in x11/x11_event_loop.cpp); the services ask for
// nothing else of it, so any backend whose loop can wait for a time and for a file
// descriptor can carry them. One of the seams that backend.h lists.

#include <functional>
#include <memory>

namespace platform::linux_desktop {

// A callback registered with the loop, taken off it when this owner is destroyed: a service
// that goes away is never called after. The owner may be destroyed from inside its own
// callback.
class LoopEntry {
 public:
  LoopEntry() = default;
  LoopEntry(const LoopEntry&) = delete;
  LoopEntry& operator=(const LoopEntry&) = delete;
  virtual ~LoopEntry() = default;
};
using LoopCall = std::unique_ptr<LoopEntry>;

// Calls `due` once, `seconds` from now, on the loop's thread.
[[nodiscard]] LoopCall add_timeout(double seconds, std::function<void()> due);

// What a watched file descriptor waits for.
enum FdEvents : unsigned { kFdReadable = 1u << 0, kFdWritable = 1u << 1 };

// Calls `ready` on the loop's thread whenever `fd` is ready for one of `events`, until the
// owner is destroyed. A descriptor has one watch at a time: destroy the old one first.
[[nodiscard]] LoopCall watch_fd(int fd, unsigned events, std::function<void()> ready);

}  // namespace platform::linux_desktop
