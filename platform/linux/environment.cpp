// The program's directory.

#include <unistd.h>

#include <array>
#include <string>

#include "platform/forms.h"
#include "platform/linux/path.h"

namespace platform {

std::string app_path() {
  std::array<char, 4096> buffer{};
  // readlink writes no terminating zero, so the returned length bounds the text.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // If the link cannot be read, the current directory stands in.
  if (length <= 0) return ".";
  return linux_desktop::directory_of(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

}  // namespace platform
