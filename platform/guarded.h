#pragma once

#include <exception>
#include <string_view>

namespace platform {

// Whether swallowed failures are traced: TAVRELON_TRACE=1 in the environment.
bool tracing();
// One line on stderr naming the step and what failed, when tracing.
void trace_failure(std::string_view step, std::string_view what) noexcept;

// Runs one step whose failure must not stop the steps after it: a failing step is
// skipped, and nothing reaches the user; with tracing on, it says so on stderr.
template <typename Step>
void guarded(std::string_view step_name, Step&& step) noexcept {
  try {
    step();
  } catch (const std::exception& e) {
    trace_failure(step_name, e.what());
  } catch (...) {
    trace_failure(step_name, "unknown failure");
  }
}

}  // namespace platform
