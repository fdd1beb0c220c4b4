// The forced shutdown request and the reason of a failed call, from the system.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) { return ::ExitWindowsEx(flags, reserved) != FALSE; }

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

// The system answers a shutdown request at once, so nothing fails later.
void on_late_request_failure(std::function<void(const std::string& reason)> report) { (void)report; }

}  // namespace platform
