/*
 * Answers the program's question for the system locale from the machine's setting, and records it.
 */
#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;
using headless::record;

std::uint32_t GetSystemDefaultLCID() {
  record("GetSystemDefaultLCID");
  return machine().lcid;
}

}  // namespace platform
