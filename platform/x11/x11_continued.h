#pragma once

// A process stopped (SIGSTOP, a debugger, a swap-out) and continued: the event loop's wait
// would go on for what was left of its timeout when the stop came, so that a display timer
// due a second later, and its frames, would come that much after the process goes on.

namespace platform::x11 {

// From now on, SIGCONT ends the event loop's wait, which then runs the timers that fell due.
void wake_on_continue();

}  // namespace platform::x11
