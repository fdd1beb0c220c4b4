#pragma once

// The system locale of the desktop, read once from the environment.

#include <cstdint>

namespace platform::linux_desktop {

std::uint32_t system_lcid();
int system_code_page();

}  // namespace platform::linux_desktop
