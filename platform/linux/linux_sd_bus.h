#pragma once

// The few sd-bus functions of the shutdown request, loaded from libsystemd only when a
// shutdown is asked for: the library and what it pulls in would otherwise stay resident
// all day for a call that is made once, if ever.

#include <systemd/sd-bus.h>

namespace platform::linux_desktop {

struct SdBus {
  decltype(&::sd_bus_open_system) open_system;
  decltype(&::sd_bus_close_unref) close_unref;
  decltype(&::sd_bus_get_fd) get_fd;
  decltype(&::sd_bus_get_events) get_events;
  decltype(&::sd_bus_process) process;
  decltype(&::sd_bus_message_new_method_call) message_new_method_call;
  decltype(&::sd_bus_message_append) message_append;
  decltype(&::sd_bus_message_unref) message_unref;
  decltype(&::sd_bus_call_async) call_async;
  decltype(&::sd_bus_slot_unref) slot_unref;
  decltype(&::sd_bus_message_get_error) message_get_error;
};

// The functions, or nullptr when the library or one of them is missing.
const SdBus* sd_bus_library();

}  // namespace platform::linux_desktop
