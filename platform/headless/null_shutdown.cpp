// The forced shutdown: granted by the process token's privilege, it powers the machine off.

#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;
using headless::record;

bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
  record("ExitWindowsEx", flags, reserved);
  if (!machine().tokens.shutdown_enabled() || (flags & EWX_SHUTDOWN) == 0) {
    machine().last_error = machine().refusal;
    return false;
  }
  // A forced shutdown closes every program at once, this one among them.
  machine().powered_off = true;
  return true;
}

std::string last_error_text() { return machine().last_error; }

void on_late_request_failure(std::function<void(const std::string& reason)> report) { (void)report; }

}  // namespace platform
