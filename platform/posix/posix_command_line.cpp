#include "platform/backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

bool show_text(std::string_view text, bool is_error) {
  std::FILE* const stream = is_error ? stderr : stdout;
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  if (std::fflush(stream) == 0 && written) return true;
  // A full disk or a closed pipe: the text is lost, and the error stream says so.
  if (!is_error) {
    const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
    std::fprintf(stderr, "tavrelon: cannot write to the standard output: %s\n", reason.c_str());
  }
  return false;
}

bool rejects_unknown_arguments() { return true; }

}  // namespace platform
