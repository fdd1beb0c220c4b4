// Texts of the A-calls: bytes in the system's ANSI code page, converted with iconv.

#include "platform/backend.h"

#include "platform/linux/linux_locale.h"
#include "platform/winlike/winlike_code_page.h"

namespace platform {

std::string to_ansi(std::string_view utf8) {
  return winlike::utf8_to_code_page(utf8, linux_desktop::system_code_page());
}

std::string from_ansi(std::string_view bytes) {
  return winlike::code_page_to_utf8(bytes, linux_desktop::system_code_page());
}

}  // namespace platform
