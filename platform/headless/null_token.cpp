// The process and its token, whose shutdown privilege the shutdown request needs.

#include "platform/backend.h"
#include "platform/headless/null_internal.h"
#include "platform/winlike/winlike_token_table.h"

namespace platform {

using headless::machine;
using headless::record;

Handle GetCurrentProcess() {
  record("GetCurrentProcess");
  // A fixed value, not an entry made for this call.
  return kCurrentProcess;
}

bool CloseHandle(Handle handle) {
  record("CloseHandle", handle);
  // The token table alone decides whether the handle was open, so its answer is the result.
  return machine().tokens.close(handle);
}

bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token) {
  record("OpenProcessToken", static_cast<std::intptr_t>(process), desired_access);
  // A machine set to refuse fails here, after the call is recorded, and leaves *token unwritten.
  if (!machine().token_openable) return false;
  // The table is handed the same counter that numbers regions and device contexts.
  return machine().tokens.open(process, desired_access, token, machine().next_object);
}

bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid) {
  record("LookupPrivilegeValueA", system_name, name);
  return TokenTable::lookup(system_name, name, luid);
}

bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length) {
  // The first entry is read for the record before the table sees the request, so new_state must
  // not be null, even when disable_all is set.
  const auto& entry = new_state->privileges[0];
  record("AdjustTokenPrivileges", token, disable_all ? 1 : 0, new_state->count, entry.luid.low, entry.luid.high,
         entry.attributes, buffer_length);
  return machine().tokens.adjust(token, disable_all, new_state, previous_state, return_length);
}

}  // namespace platform
