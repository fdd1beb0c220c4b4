#pragma once

// The program's own directory, and where the paths that the program builds from it lie.

#include <optional>
#include <string>

namespace platform::linux_desktop {

// The directory's bytes, or nullopt when the running file could not be found (said once on
// stderr): then no file beside the program is read.
const std::optional<std::string>& program_directory();

// The file-system path of a path that the program built (bytes in the code page, "\"
// between the parts); nullopt for a file beside a program whose directory is unknown.
std::optional<std::string> system_path(const std::string& ansi_path);

}  // namespace platform::linux_desktop
