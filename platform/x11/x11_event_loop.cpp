// The event loop, FLTK's, which the desktop services' calls also run in; and the program's
// end.

#include "platform/linux/linux_event_loop.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/backend.h"
#include "platform/x11/x11_continued.h"

namespace platform::linux_desktop {

namespace {

// FLTK shortens a timeout added from inside a late callback by that callback's lateness
// (meant for repeating ones): after a stall, a call's time limit set from a late tick would
// run out at once. Each firing therefore waits out what is left of its own deadline.
class Timeout final : public LoopEntry {
 public:
  Timeout(double seconds, std::function<void()> due)
      : due_(std::move(due)),
        deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(std::max(seconds, 0.0)))) {
    Fl::add_timeout(seconds, fire, this);
  }
  ~Timeout() override {
    if (pending_) Fl::remove_timeout(fire, this);
  }

 private:
  static void fire(void* data) {
    auto* const self = static_cast<Timeout*>(data);
    const std::chrono::duration<double> left = self->deadline_ - std::chrono::steady_clock::now();
    if (left.count() > kEarlyEnough) {
      Fl::add_timeout(left.count(), fire, self);
      return;
    }
    self->pending_ = false;
    // Called from a copy: the callback may destroy this entry.
    const std::function<void()> due = self->due_;
    due();
  }

  static constexpr double kEarlyEnough = 0.001;  // seconds that a firing may come before its deadline

  std::function<void()> due_;
  std::chrono::steady_clock::time_point deadline_;
  bool pending_ = true;
};

class FdWatch final : public LoopEntry {
 public:
  FdWatch(int fd, unsigned events, std::function<void()> ready)
      : fd_(fd),
        when_(((events & kFdReadable) != 0 ? FL_READ : 0) | ((events & kFdWritable) != 0 ? FL_WRITE : 0)),
        ready_(std::move(ready)) {
    Fl::add_fd(fd_, when_, fire, this);
  }
  ~FdWatch() override { Fl::remove_fd(fd_, when_); }

 private:
  static void fire(int, void* data) {
    // Called from a copy: the callback may destroy this entry.
    const std::function<void()> ready = static_cast<FdWatch*>(data)->ready_;
    ready();
  }

  int fd_;
  int when_;
  std::function<void()> ready_;
};

}  // namespace

LoopCall add_timeout(double seconds, std::function<void()> due) {
  return std::make_unique<Timeout>(seconds, std::move(due));
}

LoopCall watch_fd(int fd, unsigned events, std::function<void()> ready) {
  return std::make_unique<FdWatch>(fd, events, std::move(ready));
}

}  // namespace platform::linux_desktop

namespace platform {

void end_native() {
  if (fl_display != nullptr) XFlush(fl_display);
  std::_Exit(0);
}

int run() {
  x11::wake_on_continue();
  return Fl::run();
}

}  // namespace platform
