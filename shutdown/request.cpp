/*
 * Prepares and sends the request to shut the computer down. Windows grants ExitWindowsEx only to a
 * process whose token has the shutdown privilege enabled, so EnableShutdownPrivilege has to run
 * before RequestShutdown.
 */
#include "shutdown/request.h"

#include <cstdint>

#include "platform/backend.h"
#include "platform/owned.h"

namespace tavrelon::shutdown {

namespace {

void close_handle(platform::Handle handle) { platform::CloseHandle(handle); }
using OwnedHandle = platform::Owned<platform::Handle, close_handle>;

}  // namespace

void EnableShutdownPrivilege() {
  OwnedHandle token;  // nothing needs the token after the adjustment
  platform::Luid luid{};
  platform::TokenPrivileges new_state{};
  platform::TokenPrivileges previous_state{};
  std::uint32_t return_length = 0;
  static_assert(sizeof previous_state == 28);
  const platform::Handle process = platform::GetCurrentProcess();
  // Adjusting needs the first right; the second is needed because the previous state is asked for
  // as well.
  platform::OpenProcessToken(process, platform::TOKEN_ADJUST_PRIVILEGES | platform::TOKEN_QUERY, token.out());
  platform::LookupPrivilegeValueA(platform::to_ansi(""), platform::to_ansi("SeShutdownPrivilege"), &luid);
  new_state.count = 1;
  new_state.privileges[0].luid = luid;
  new_state.privileges[0].attributes = platform::SE_PRIVILEGE_ENABLED;
  // The false keeps this from disabling all privileges: only the one listed in new_state changes.
  platform::AdjustTokenPrivileges(token.get(), false, &new_state, sizeof previous_state, &previous_state,
                                  &return_length);
}

std::optional<std::string> RequestShutdown() {
  if (platform::ExitWindowsEx(platform::EWX_SHUTDOWN | platform::EWX_FORCE, 0)) return std::nullopt;
  // Read straight after the refusal, before another system call can replace the error.
  return platform::last_error_text();
}

}  // namespace tavrelon::shutdown
