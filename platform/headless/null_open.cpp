/*
 * Records a request to open a file and answers with a result code, launching nothing itself.
 */
#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;
using headless::record;

std::intptr_t ShellExecuteA(Hwnd owner, const std::string& operation, const std::string* file,
                            const std::string& parameters, const std::string& directory, int show) {
  record("ShellExecuteA", owner, operation, file != nullptr ? from_ansi(*file) : "(null)", parameters, directory, show);
  // A null file and an empty one both give 2; any other name gives 42.
  return file != nullptr && !file->empty() ? 42 : 2;  // above 32 is success; 2: file not found
}

}  // namespace platform
