// The kernel32 calls of the program, passed straight to the system.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_native_handles.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

using win32::from_handle;
using win32::to_handle;

std::uint32_t GetTickCount() { return ::GetTickCount(); }

std::uint32_t GetSystemDefaultLCID() { return ::GetSystemDefaultLCID(); }

std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  return ::GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(), buffer.data(),
                                    static_cast<DWORD>(buffer.size()), path.c_str());
}

Handle GetCurrentProcess() { return from_handle(::GetCurrentProcess()); }

bool CloseHandle(Handle handle) { return ::CloseHandle(to_handle(handle)) != FALSE; }

std::string last_error_text() {
  const DWORD code = ::GetLastError();
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) message = L"error " + std::to_wstring(code);
  return win32::utf8(message);
}

}  // namespace platform
