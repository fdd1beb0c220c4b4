// The kernel32 calls of the program, passed straight to the system.

#include "platform/win32/system_api.h"

#include "platform/backend.h"
#include "platform/win32/native_handles.h"

namespace platform {

using win32::from_handle;
using win32::to_handle;

std::uint32_t GetTickCount() { return ::GetTickCount(); }

std::uint32_t GetSystemDefaultLCID() { return ::GetSystemDefaultLCID(); }

// Neither name is ever passed as null, so the call looks up one key and never lists sections or
// keys. A value too long for the buffer is cut: with 8 bytes, 7 characters and the closing zero
// fit, and 7 is returned.
std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  return ::GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(), buffer.data(),
                                    static_cast<DWORD>(buffer.size()), path.c_str());
}

// A pseudo-handle, not a real one, so it needs no CloseHandle.
Handle GetCurrentProcess() { return from_handle(::GetCurrentProcess()); }

bool CloseHandle(Handle handle) { return ::CloseHandle(to_handle(handle)) != FALSE; }

}  // namespace platform
