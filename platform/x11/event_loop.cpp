// The desktop services' event loop is FLTK's.

#include "platform/linux/event_loop.h"

#include <FL/Fl.H>

#include <utility>

namespace platform::linux_desktop {

namespace {

class Timeout final : public LoopEntry {
 public:
  Timeout(double seconds, std::function<void()> due) : due_(std::move(due)) { Fl::add_timeout(seconds, fire, this); }
  ~Timeout() override {
    if (pending_) Fl::remove_timeout(fire, this);
  }

 private:
  static void fire(void* data) {
    auto* const self = static_cast<Timeout*>(data);
    self->pending_ = false;
    // Called from a copy: the callback may destroy this entry.
    const std::function<void()> due = self->due_;
    due();
  }

  std::function<void()> due_;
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
