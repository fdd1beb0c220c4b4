#pragma once

#include <string>

namespace tavrelon::settings {

// The value of a key in a section of an INI file, or "" when there is none. Values are
// decoded from the system's ANSI code page; at most 1023 bytes of a value come back.
std::string GetIniString(const std::string& path, const std::string& section, const std::string& key);

// The path with a backslash at its end, ready for a file name to be appended.
std::string AddBackslash(std::string path);

}  // namespace tavrelon::settings
