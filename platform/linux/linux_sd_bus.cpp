/*
 * Fills a table of sd-bus function pointers from libsystemd at run time, on the first request for
 * it. The outcome is held in a function-local static, so success and failure alike are final for
 * the process.
 */
#include "platform/linux/linux_sd_bus.h"

#include <dlfcn.h>

namespace platform::linux_desktop {

namespace {

// Function is deduced from the table's member, so the cast takes its type from the systemd header.
template <typename Function>
bool load(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Loaded once and kept: the process needs it until it ends.
const SdBus* open_library() {
  void* const library = ::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static SdBus bus{};
  // Stops at the first missing symbol; callers get a full table or nullptr, never a partial one.
  const bool complete =
      load(library, "sd_bus_open_system", bus.open_system) && load(library, "sd_bus_close_unref", bus.close_unref) &&
      load(library, "sd_bus_get_fd", bus.get_fd) && load(library, "sd_bus_get_events", bus.get_events) &&
      load(library, "sd_bus_process", bus.process) &&
      load(library, "sd_bus_message_new_method_call", bus.message_new_method_call) &&
      load(library, "sd_bus_message_append", bus.message_append) &&
      load(library, "sd_bus_message_unref", bus.message_unref) && load(library, "sd_bus_call_async", bus.call_async) &&
      load(library, "sd_bus_slot_unref", bus.slot_unref) &&
      load(library, "sd_bus_message_get_error", bus.message_get_error);
  return complete ? &bus : nullptr;
}

}  // namespace

const SdBus* sd_bus_library() {
  static const SdBus* const bus = open_library();
  return bus;
}

}  // namespace platform::linux_desktop
