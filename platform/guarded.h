#pragma once

#include <exception>

namespace platform {

// Runs one step whose failure must not stop the steps after it: a failing step is
// skipped, and nothing is reported.
template <typename Step>
void guarded(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace platform
