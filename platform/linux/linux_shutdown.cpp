// The forced shutdown: logind's PowerOff on the system bus. logind and polkit decide
// whether this user may power the machine off; a refusal is reported to the program.
//
// The call is asynchronous: its connection is watched in the event loop, so a logind that is
// slow or never answers cannot stall the window. The request stays open until logind
// answers or the bus goes away, however long that takes: polkit may take its time, and a
// caller that has gone is refused. While it is open, a second request adds no second call.

#include <poll.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/linux/linux_event_loop.h"
#include "platform/linux/linux_sd_bus.h"

namespace platform {

namespace {

using linux_desktop::LoopCall;

// sd-bus's "no timeout": without it the call would give up after its default 25 s.
constexpr std::uint64_t kNoTimeout = UINT64_MAX;

// Owners of the sd-bus objects. Closing does not flush: a peer that reads nothing must not
// hold the program either.
const linux_desktop::SdBus& sd() { return *linux_desktop::sd_bus_library(); }  // loaded before the first call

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

// One PowerOff call on its own connection, driven by the event loop until logind answers or
// the connection ends. A finished call is destroyed from a timeout of its own, never inside
// one of its callbacks.
class PowerOffCall {
 public:
  static std::unique_ptr<PowerOffCall> start();
  explicit PowerOffCall(Bus bus) : bus_(std::move(bus)), fd_(sd().get_fd(bus_.get())) {}
  PowerOffCall(const PowerOffCall&) = delete;
  PowerOffCall& operator=(const PowerOffCall&) = delete;

  bool finished() const { return finished_; }

 private:
  static int on_reply(sd_bus_message* reply, void* self, sd_bus_error* error);

  void process();
  void watch();
  // Ends the call; a reason is reported to the user.
  void finish(std::optional<std::string> reason = std::nullopt);

  Bus bus_;
  Slot slot_;
  int fd_;
  unsigned watched_ = 0;  // the loop's events that fd_ is watched for
  // After the connection: it leaves the loop before the connection closes.
  LoopCall fd_watch_;
  bool finished_ = false;
};

std::string& last_error() {
  static std::string text;
  return text;
}

std::function<void(const std::string&)>& late_failure() {
  static std::function<void(const std::string&)> report;
  return report;
}

// A failure found after ExitWindowsEx returned: reported from the loop, never from inside
// one of sd-bus's callbacks.
void report_late(std::string reason) {
  static LoopCall report;
  report = linux_desktop::add_timeout(0.0, [reason = std::move(reason)] {
    if (late_failure()) late_failure()(reason);
  });
}

// Fails the call at once with a reason for last_error_text().
std::nullptr_t refused(std::string reason) {
  last_error() = std::move(reason);
  return nullptr;
}

std::string errno_text(int negative_errno) { return std::strerror(-negative_errno); }

// The request that is open, if any: there is at most one.
std::unique_ptr<PowerOffCall>& pending() {
  static std::unique_ptr<PowerOffCall> call;
  return call;
}

LoopCall& reaper() {
  static LoopCall call;
  return call;
}

void reap_finished_soon() {
  reaper() = linux_desktop::add_timeout(0.0, [] {
    if (pending() && pending()->finished()) pending().reset();
  });
}

std::unique_ptr<PowerOffCall> PowerOffCall::start() {
  if (linux_desktop::sd_bus_library() == nullptr) return refused("libsystemd could not be loaded");
  sd_bus* opened = nullptr;
  if (const int r = sd().open_system(&opened); r < 0) return refused("no system bus: " + errno_text(r));
  Bus bus(opened);
  sd_bus_message* created = nullptr;
  if (const int r =
          sd().message_new_method_call(bus.get(), &created, "org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "PowerOff");
      r < 0) {
    return refused(errno_text(r));
  }
  Message call(created);
  // Not interactive: a forced shutdown asks nobody.
  if (const int r = sd().message_append(call.get(), "b", 0); r < 0) return refused(errno_text(r));

  auto self = std::make_unique<PowerOffCall>(std::move(bus));
  if (self->fd_ < 0) return refused("the system bus gave no connection: " + errno_text(self->fd_));
  sd_bus_slot* slot = nullptr;
  if (const int r = sd().call_async(self->bus_.get(), &slot, call.get(), on_reply, self.get(), kNoTimeout); r < 0) {
    return refused("logind could not be asked: " + errno_text(r));
  }
  self->slot_.reset(slot);
  self->process();
  return self;
}

int PowerOffCall::on_reply(sd_bus_message* reply, void* self, sd_bus_error*) {
  // An answer of either kind ends the call; a refusal or an error is reported. When the bus
  // goes away first, sd-bus answers the call itself with an error.
  const sd_bus_error* const error = sd().message_get_error(reply);
  std::optional<std::string> reason;
  if (error != nullptr && error->name != nullptr) {
    reason = std::string(error->name) + (error->message != nullptr ? std::string(": ") + error->message : "");
  }
  static_cast<PowerOffCall*>(self)->finish(std::move(reason));
  return 0;
}

void PowerOffCall::process() {
  if (finished_) return;
  int r = 0;
  while (!finished_ && (r = sd().process(bus_.get(), nullptr)) > 0) {
  }
  if (r < 0) finish("the system bus went away: " + errno_text(r));
  if (!finished_) watch();
}

// Follows what the connection waits for: writable while the request goes out, readable after.
void PowerOffCall::watch() {
  const int events = sd().get_events(bus_.get());
  if (events < 0) {
    finish("the system bus went away: " + errno_text(events));
    return;
  }
  const unsigned wanted =
      ((events & POLLIN) ? linux_desktop::kFdReadable : 0u) | ((events & POLLOUT) ? linux_desktop::kFdWritable : 0u);
  if (wanted == watched_) return;
  fd_watch_.reset();  // first: a descriptor has one watch at a time
  if (wanted != 0) fd_watch_ = linux_desktop::watch_fd(fd_, wanted, [this] { process(); });
  watched_ = wanted;
}

void PowerOffCall::finish(std::optional<std::string> reason) {
  if (finished_) return;  // one outcome, one message at most
  finished_ = true;
  fd_watch_.reset();
  watched_ = 0;
  if (reason) report_late(std::move(*reason));
  reap_finished_soon();
}

}  // namespace

std::string last_error_text() { return last_error(); }

void on_late_request_failure(std::function<void(const std::string& reason)> report) {
  late_failure() = std::move(report);
}

bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  (void)reserved;
  if ((flags & EWX_SHUTDOWN) == 0) {
    refused("only a shutdown can be asked for");
    return false;
  }
  // A request is open: it is the one that counts, and its outcome will be reported.
  if (pending() && !pending()->finished()) return true;
  auto call = PowerOffCall::start();
  if (!call) return false;
  pending() = std::move(call);
  return true;
}

}  // namespace platform
