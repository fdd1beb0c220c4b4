/*
 * Converts text between UTF-8 and the machine's code page, which is read at each call, so
 * set_code_page() takes effect at once.
 */
#include "platform/backend.h"
#include "platform/headless/null_internal.h"
#include "platform/winlike/winlike_code_page.h"

namespace platform {

using headless::machine;

std::string to_ansi(std::string_view utf8) { return winlike::utf8_to_code_page(utf8, machine().code_page); }

std::string from_ansi(std::string_view bytes) { return winlike::code_page_to_utf8(bytes, machine().code_page); }

}  // namespace platform
