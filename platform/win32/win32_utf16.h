#pragma once

// Conversions between the program's UTF-8 texts, the system's UTF-16 and a code page.

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring widen(std::string_view bytes, unsigned code_page);
std::string narrow(std::wstring_view text, unsigned code_page);

std::wstring utf16(std::string_view utf8);
std::string utf8(std::wstring_view text);

}  // namespace platform::win32
