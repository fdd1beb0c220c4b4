#pragma once

namespace tavrelon::shutdown {

// Switches on the shutdown privilege in this process's own access token.
void EnableShutdownPrivilege();
// Asks the operating system to shut the computer down, closing programs without asking.
void RequestShutdown();

}  // namespace tavrelon::shutdown
