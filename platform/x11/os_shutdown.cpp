// The forced shutdown: logind's PowerOff on the system bus. logind and polkit decide
// whether this user may power the machine off; a refusal changes nothing here.
//
// The call is asynchronous: its connection is watched in FLTK's loop, so a logind that is
// slow or never answers cannot stall the window. Each request has a connection of its own,
// so a second click sends a second request even while the first one is still pending.

#include <FL/Fl.H>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/x11/sd_bus_library.h"

namespace platform {

namespace {

// How long a request may stay unanswered before its connection is dropped.
constexpr double kCallTimeoutSeconds = 5.0;
constexpr std::uint64_t kCallTimeoutUsec = 5'000'000;

// Owners of the sd-bus objects. Closing does not flush: a peer that reads nothing must not
// hold the program either.
const x11::SdBus& sd() { return *x11::sd_bus_library(); }  // loaded before the first call

struct BusClose {
  void operator()(sd_bus* bus) const { sd().close_unref(bus); }
};
struct SlotUnref {
  void operator()(sd_bus_slot* slot) const { sd().slot_unref(slot); }
};
struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd().message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// One PowerOff call on its own connection, driven by FLTK's loop until logind answers or the
// time is up. Finished calls are destroyed from a timeout of their own, never inside one of
// their callbacks.
class PowerOffCall {
 public:
  static std::unique_ptr<PowerOffCall> start();
  explicit PowerOffCall(Bus bus) : bus_(std::move(bus)), fd_(sd().get_fd(bus_.get())) {}
  PowerOffCall(const PowerOffCall&) = delete;
  PowerOffCall& operator=(const PowerOffCall&) = delete;
  ~PowerOffCall();

  bool finished() const { return finished_; }

 private:
  static void on_ready(int fd, void* self);
  static void on_timeout(void* self);
  static int on_reply(sd_bus_message* reply, void* self, sd_bus_error* error);

  void process();
  void watch();
  void finish();

  Bus bus_;
  Slot slot_;
  int fd_;
  int watched_ = 0;  // the FL_READ / FL_WRITE bits registered for fd_
  bool finished_ = false;
};

std::vector<std::unique_ptr<PowerOffCall>>& pending() {
  static std::vector<std::unique_ptr<PowerOffCall>> calls;
  return calls;
}

void reap_finished(void*) {
  std::erase_if(pending(), [](const auto& call) { return call->finished(); });
}

std::unique_ptr<PowerOffCall> PowerOffCall::start() {
  if (x11::sd_bus_library() == nullptr) return nullptr;
  sd_bus* opened = nullptr;
  if (sd().open_system(&opened) < 0) return nullptr;
  Bus bus(opened);
  sd_bus_message* created = nullptr;
  if (sd().message_new_method_call(bus.get(), &created, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "PowerOff") < 0) {
    return nullptr;
  }
  Message call(created);
  // Not interactive: a forced shutdown asks nobody.
  if (sd().message_append(call.get(), "b", 0) < 0) return nullptr;

  auto self = std::make_unique<PowerOffCall>(std::move(bus));
  sd_bus_slot* slot = nullptr;
  if (self->fd_ < 0 ||
      sd().call_async(self->bus_.get(), &slot, call.get(), on_reply, self.get(), kCallTimeoutUsec) < 0) {
    return nullptr;
  }
  self->slot_.reset(slot);
  Fl::add_timeout(kCallTimeoutSeconds, on_timeout, self.get());
  self->process();
  return self;
}

PowerOffCall::~PowerOffCall() {
  Fl::remove_timeout(on_timeout, this);
  if (watched_ != 0) Fl::remove_fd(fd_);
}

void PowerOffCall::on_ready(int, void* self) { static_cast<PowerOffCall*>(self)->process(); }

void PowerOffCall::on_timeout(void* self) { static_cast<PowerOffCall*>(self)->finish(); }

int PowerOffCall::on_reply(sd_bus_message*, void* self, sd_bus_error*) {
  // An answer of either kind ends the call: a refusal changes nothing.
  static_cast<PowerOffCall*>(self)->finish();
  return 0;
}

void PowerOffCall::process() {
  if (finished_) return;
  int r = 0;
  while (!finished_ && (r = sd().process(bus_.get(), nullptr)) > 0) {
  }
  if (r < 0) finish();
  if (!finished_) watch();
}

// Follows what the connection waits for: writable while the request goes out, readable after.
void PowerOffCall::watch() {
  const int events = sd().get_events(bus_.get());
  if (events < 0) {
    finish();
    return;
  }
  const int wanted = ((events & POLLIN) ? FL_READ : 0) | ((events & POLLOUT) ? FL_WRITE : 0);
  if (wanted == watched_) return;
  if (watched_ != 0) Fl::remove_fd(fd_);
  if (wanted != 0) Fl::add_fd(fd_, wanted, on_ready, this);
  watched_ = wanted;
}

void PowerOffCall::finish() {
  if (finished_) return;
  finished_ = true;
  if (watched_ != 0) Fl::remove_fd(fd_);
  watched_ = 0;
  Fl::remove_timeout(on_timeout, this);
  Fl::add_timeout(0.0, reap_finished);
}

}  // namespace

bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  (void)reserved;
  if ((flags & EWX_SHUTDOWN) == 0) return false;  // the program asks for nothing else
  auto call = PowerOffCall::start();
  if (!call) return false;
  pending().push_back(std::move(call));
  return true;
}

}  // namespace platform
