// The headless machine has no event loop: a test drives the program itself.

#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;

void end_native() { machine().record("end"); }

int run() { return 0; }

}  // namespace platform
