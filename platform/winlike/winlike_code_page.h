#pragma once

// Conversions between UTF-8 and a Windows code page with the C library's iconv, for the
// backends that run on POSIX systems. Unmappable characters and broken bytes become "?".

#include <string>
#include <string_view>

namespace platform::winlike {

std::string utf8_to_code_page(std::string_view utf8, int code_page);
std::string code_page_to_utf8(std::string_view bytes, int code_page);

}  // namespace platform::winlike
