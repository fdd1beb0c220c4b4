// The ANSI code page conversions, through UTF-16 as the system converts. Lengths are
// explicit, so zero bytes inside a text survive both ways.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

namespace win32 {

std::wstring widen(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), size, text.data(), length);
  return text;
}

std::string narrow(std::wstring_view text, unsigned code_page) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(code_page, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring utf16(std::string_view utf8) { return widen(utf8, CP_UTF8); }

std::string utf8(std::wstring_view text) { return narrow(text, CP_UTF8); }

}  // namespace win32

std::string to_ansi(std::string_view utf8) { return win32::narrow(win32::utf16(utf8), CP_ACP); }

std::string from_ansi(std::string_view bytes) { return win32::utf8(win32::widen(bytes, CP_ACP)); }

}  // namespace platform
