#pragma once

// Tool tips that never take the mouse, as the system's own tips do: a press or a move over a
// tip reaches the control beneath it.

namespace platform::x11 {

// From now on every tip window that the toolkit shows passes the pointer through.
void let_tips_pass_the_pointer();

}  // namespace platform::x11
