// The process and its token, for the shutdown privilege. Linux has no such privilege in a process: polkit decides when
// logind is asked. These calls keep the system's results so that the caller's steps run
// as they would, and change nothing.

#include "platform/backend.h"
#include "platform/winlike/winlike_token_table.h"

namespace platform {

namespace {

struct Tokens {
  TokenTable table;  // the enabled flag is kept as asked for; nothing reads it
  Handle next = 0x1000;
};

Tokens& tokens() {
  static Tokens all;
  return all;
}

}  // namespace

Handle GetCurrentProcess() { return kCurrentProcess; }

bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token) {
  return tokens().table.open(process, desired_access, token, tokens().next);
}

bool CloseHandle(Handle handle) { return tokens().table.close(handle); }

bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid) {
  return TokenTable::lookup(system_name, name, luid);
}

bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length) {
  (void)buffer_length;
  return tokens().table.adjust(token, disable_all, new_state, previous_state, return_length);
}

}  // namespace platform
