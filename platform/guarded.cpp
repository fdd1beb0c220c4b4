#include "platform/guarded.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool tracing() {
  // Read at each failure, which is rare, so that a test can turn it on.
  const char* value = std::getenv("TAVRELON_TRACE");
  return value != nullptr && std::string_view(value) == "1";
}

void trace_failure(std::string_view step, std::string_view what) noexcept {
  if (!tracing()) return;
  std::fprintf(stderr, "tavrelon: %.*s failed: %.*s\n", static_cast<int>(step.size()), step.data(),
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
}

}  // namespace platform
