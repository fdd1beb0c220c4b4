// The process and its token: the kernel32 and advapi32 calls of the program. The privilege records are copied field by
// field into the system's own layout rather than cast, so that nothing hangs on padding.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_native_handles.h"

namespace platform {

namespace {

// The system's record with room for two entries, as the program declares its own.
struct TwoPrivileges {
  // The same layout as TOKEN_PRIVILEGES, whose array is declared with one entry: 4 bytes of count,
  // then two entries of 12, 28 in all.
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[2];
};

TwoPrivileges to_native(const TokenPrivileges& privileges) {
  TwoPrivileges native{};
  native.PrivilegeCount = privileges.count;
  // Both entries are copied whatever the count says; the system reads only as many as
  // PrivilegeCount tells.
  for (int i = 0; i < 2; ++i) {
    native.Privileges[i].Luid.LowPart = privileges.privileges[i].luid.low;
    native.Privileges[i].Luid.HighPart = privileges.privileges[i].luid.high;
    native.Privileges[i].Attributes = privileges.privileges[i].attributes;
  }
  return native;
}

TokenPrivileges from_native(const TwoPrivileges& native) {
  TokenPrivileges privileges{};
  privileges.count = native.PrivilegeCount;
  for (int i = 0; i < 2; ++i) {
    privileges.privileges[i].luid.low = native.Privileges[i].Luid.LowPart;
    privileges.privileges[i].luid.high = native.Privileges[i].Luid.HighPart;
    privileges.privileges[i].attributes = native.Privileges[i].Attributes;
  }
  return privileges;
}

}  // namespace

// The system returns a pseudo handle, valid only within this process, which needs no closing.
Handle GetCurrentProcess() { return win32::from_handle(::GetCurrentProcess()); }

bool CloseHandle(Handle handle) { return ::CloseHandle(win32::to_handle(handle)) != FALSE; }

bool OpenProcessToken(Handle process, std::uint32_t desired_access, Handle* token) {
  HANDLE native = nullptr;
  const BOOL ok = ::OpenProcessToken(win32::to_handle(process), desired_access, &native);
  // On failure the caller's token is left as it was. On success the caller owns the handle and
  // closes it with CloseHandle.
  if (ok != FALSE) *token = win32::from_handle(native);
  return ok != FALSE;
}

bool LookupPrivilegeValueA(const std::string& system_name, const std::string& name, Luid* luid) {
  LUID native{};
  const BOOL ok = ::LookupPrivilegeValueA(system_name.c_str(), name.c_str(), &native);
  if (ok != FALSE) *luid = {native.LowPart, native.HighPart};
  return ok != FALSE;
}

bool AdjustTokenPrivileges(Handle token, bool disable_all, const TokenPrivileges* new_state,
                           std::uint32_t buffer_length, TokenPrivileges* previous_state, std::uint32_t* return_length) {
  // new_state is read even when disable_all is set, so it must never be null.
  TwoPrivileges native_new = to_native(*new_state);
  // Starts from the caller's own record, so that whatever the system leaves unwritten goes back
  // unchanged.
  TwoPrivileges native_previous = previous_state != nullptr ? to_native(*previous_state) : TwoPrivileges{};
  DWORD length = return_length != nullptr ? *return_length : 0;
  // buffer_length describes native_previous here, not the caller's record, so it must not exceed
  // the 28 bytes of TwoPrivileges.
  const BOOL ok = ::AdjustTokenPrivileges(
      win32::to_handle(token), disable_all ? TRUE : FALSE, reinterpret_cast<PTOKEN_PRIVILEGES>(&native_new),
      buffer_length, previous_state != nullptr ? reinterpret_cast<PTOKEN_PRIVILEGES>(&native_previous) : nullptr,
      return_length != nullptr ? &length : nullptr);
  if (previous_state != nullptr) *previous_state = from_native(native_previous);
  if (return_length != nullptr) *return_length = length;
  // True does not mean that the privileges were granted: when the token lacks one, the call still
  // succeeds and GetLastError gives ERROR_NOT_ALL_ASSIGNED.
  return ok != FALSE;
}

}  // namespace platform
