#pragma once

// Paths as the program hands them to the system ("\" between the parts) made into the
// paths of a POSIX file system.

#include <string>
#include <string_view>

namespace platform::linux_desktop {

std::string posix_path(std::string_view path);

// The directory part of an absolute path, without a trailing "/" unless it is the root.
std::string directory_of(std::string_view path);

}  // namespace platform::linux_desktop
