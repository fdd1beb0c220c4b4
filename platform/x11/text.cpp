// Texts of the A-calls: bytes in the system's ANSI code page, converted with iconv.

#include "platform/backend.h"

#include "platform/posix/code_page.h"
#include "platform/x11/backend.h"

namespace platform {

std::string to_ansi(std::string_view utf8) { return posix::utf8_to_code_page(utf8, x11::system_code_page()); }

std::string from_ansi(std::string_view bytes) { return posix::code_page_to_utf8(bytes, x11::system_code_page()); }

}  // namespace platform
