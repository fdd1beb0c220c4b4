#include "platform/x11/x11_continued.h"

#include <signal.h>

#include <cerrno>
#include <cstring>

#include "platform/guarded.h"

namespace platform::x11 {

namespace {

// Nothing to do: that a handler runs is what makes the wait return (no SA_RESTART).
void on_continue(int) {}

}  // namespace

void wake_on_continue() {
  struct sigaction action {};
  action.sa_handler = on_continue;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGCONT, &action, nullptr) != 0) {
    trace_failure("waking on SIGCONT", std::strerror(errno));
  }
}

}  // namespace platform::x11
