// The shutdown privilege. Linux has no such privilege in a process: polkit decides when
// logind is asked. These calls keep the system's results so that the caller's steps run
// as they would, and change nothing.

#include <set>

#include "platform/backend.h"

namespace platform {

namespace {

constexpr Handle kCurrentProcess = static_cast<Handle>(-1);
constexpr Luid kShutdownLuid{19, 0};

struct Tokens {
  std::set<Handle> open;
  Handle next = 0x1000;
  bool shutdown_enabled = false;  // as last asked for; nothing reads it
};

Tokens& tokens() {
  static Tokens all;
  return all;
}

}  // namespace

bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token) {
  (void)desired_access;
  if (process != kCurrentProcess || token == nullptr) return false;
  *token = tokens().next++;
  tokens().open.insert(*token);
  return true;
}

bool CloseHandle(Handle handle) { return tokens().open.erase(handle) == 1; }

bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid) {
  if (!system_name.empty() || name != "SeShutdownPrivilege" || luid == nullptr) return false;
  *luid = kShutdownLuid;
  return true;
}

bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length) {
  if (!tokens().open.contains(token) || new_state == nullptr) return false;
  (void)buffer_length;
  if (previous_state != nullptr) {
    *previous_state = TokenPrivileges{};
    previous_state->count = 1;
    previous_state->privileges[0].luid = kShutdownLuid;
    previous_state->privileges[0].attributes = tokens().shutdown_enabled ? SE_PRIVILEGE_ENABLED : 0;
  }
  if (return_length != nullptr) *return_length = 16;  // one entry
  const LuidAndAttributes& entry = new_state->privileges[0];
  if (disable_all) {
    tokens().shutdown_enabled = false;
  } else if (new_state->count >= 1 && entry.luid.low == kShutdownLuid.low && entry.luid.high == kShutdownLuid.high) {
    tokens().shutdown_enabled = (entry.attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  return true;
}

}  // namespace platform
