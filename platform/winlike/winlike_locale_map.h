#pragma once

// The system locale of a Linux desktop in the terms of the program: the locale identifier
// and the ANSI code page that the Windows program would see on a system set up alike.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::winlike {

// The locale's name as the environment gives it: LC_ALL, else LANG, else the LANG line of
// the system's default-locale file (its text is passed in). Empty values do not count.
std::string system_locale_name(const char* lc_all, const char* lang, std::string_view default_locale_file);

// The locale identifier of a POSIX locale name such as "zh_TW.UTF-8" or "de_AT@euro";
// English (United States), 1033, for "C", "POSIX" and names it does not know.
std::uint32_t lcid_of_locale(std::string_view name);

// The ANSI code page that goes with a locale identifier; 1252 for those it does not know.
int ansi_code_page(std::uint32_t lcid);

}  // namespace platform::winlike
