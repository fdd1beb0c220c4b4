#pragma once

#include <optional>
#include <string>

namespace tavrelon::shutdown {

// Switches on the shutdown privilege in this process's own access token.
void EnableShutdownPrivilege();
// Asks the operating system to shut the computer down, closing programs without asking.
// Returns the system's reason when it refuses at once; nothing when the request is sent.
std::optional<std::string> RequestShutdown();

}  // namespace tavrelon::shutdown
