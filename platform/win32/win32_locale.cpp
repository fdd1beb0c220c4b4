// The system's locale.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"

namespace platform {

std::uint32_t GetSystemDefaultLCID() { return ::GetSystemDefaultLCID(); }

}  // namespace platform
