// The forced shutdown: logind's PowerOff on the system bus. logind and polkit decide
// whether this user may power the machine off; a refusal changes nothing here.

#include <systemd/sd-bus.h>

#include <FL/Fl.H>

#include <cstdint>

#include "platform/os.h"

namespace platform {

namespace {

// A logind that never answers must not hold the program for longer than this.
constexpr std::uint64_t kCallTimeoutUsec = 5'000'000;

// Owners of the sd-bus objects.
class ScopedBus {
 public:
  ScopedBus() = default;
  ScopedBus(const ScopedBus&) = delete;
  ScopedBus& operator=(const ScopedBus&) = delete;
  ~ScopedBus() { sd_bus_flush_close_unref(bus_); }
  sd_bus* get() const { return bus_; }
  sd_bus** out() { return &bus_; }

 private:
  sd_bus* bus_ = nullptr;
};

class ScopedMessage {
 public:
  ScopedMessage() = default;
  ScopedMessage(const ScopedMessage&) = delete;
  ScopedMessage& operator=(const ScopedMessage&) = delete;
  ~ScopedMessage() { sd_bus_message_unref(message_); }
  sd_bus_message* get() const { return message_; }
  sd_bus_message** out() { return &message_; }

 private:
  sd_bus_message* message_ = nullptr;
};

class ScopedError {
 public:
  ScopedError() = default;
  ScopedError(const ScopedError&) = delete;
  ScopedError& operator=(const ScopedError&) = delete;
  ~ScopedError() { sd_bus_error_free(&error_); }
  sd_bus_error* get() { return &error_; }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

bool power_off() {
  ScopedBus bus;
  if (sd_bus_open_system(bus.out()) < 0) return false;
  sd_bus_set_method_call_timeout(bus.get(), kCallTimeoutUsec);
  ScopedMessage call;
  if (sd_bus_message_new_method_call(bus.get(), call.out(), "org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "PowerOff") < 0) {
    return false;
  }
  // Not interactive: a forced shutdown asks nobody.
  if (sd_bus_message_append(call.get(), "b", 0) < 0) return false;
  ScopedError error;
  ScopedMessage reply;
  return sd_bus_call(bus.get(), call.get(), kCallTimeoutUsec, error.get(), reply.out()) >= 0;
}

}  // namespace

bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  (void)reserved;
  if ((flags & EWX_SHUTDOWN) == 0) return false;  // the program asks for nothing else
  // The read-outs show their last state while the request is on its way.
  Fl::flush();
  return power_off();
}

}  // namespace platform
