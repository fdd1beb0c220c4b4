/*
 * Turns a path's backslashes into slashes, and cuts the last part off a path that already has
 * slashes.
 */
#include "platform/linux/path.h"

#include <algorithm>

namespace platform::linux_desktop {

std::string posix_path(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string directory_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // "/a" has its only slash at 0; cutting there would leave nothing instead of the root.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace platform::linux_desktop
