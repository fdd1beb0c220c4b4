// The font file's registration: it works where the file is there and not empty.

#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;
using headless::record;

int AddFontResourceA(const std::string& path) {
  record("AddFontResourceA", from_ansi(path));
  const auto found = machine().files.find(headless::lower(from_ansi(path)));
  return found != machine().files.end() && !found->second.empty() ? 1 : 0;
}

}  // namespace platform
