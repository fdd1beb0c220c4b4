#pragma once

// Reading a whole file on a POSIX system, for the readers of files beside the program.

#include <optional>
#include <string>

namespace platform::posix {

// The bytes of a regular file, or nullopt when it is missing, unreadable or not a file.
std::optional<std::string> read_regular_file(const std::string& path);

}  // namespace platform::posix
