#pragma once

// Texts inside the program are UTF-8. Texts handed to calls whose names end in A are
// bytes in the system's ANSI code page; these convert between the two. Characters that
// the code page lacks become "?", as the system's own conversion does.

#include <string>
#include <string_view>

namespace platform {

std::string to_ansi(std::string_view utf8);
std::string from_ansi(std::string_view bytes);

}  // namespace platform
