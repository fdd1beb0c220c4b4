/*
 * Writes text to a standard stream, flushing at once, and answers that unknown arguments are
 * rejected.
 */
#include "platform/backend.h"

#include <cstdio>

namespace platform {

void show_text(std::string_view text, bool is_error) {
  std::FILE* const stream = is_error ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

bool rejects_unknown_arguments() { return true; }

}  // namespace platform
