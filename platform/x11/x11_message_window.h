#pragma once

// The window of a message to the user: the program's own window class, magnified as the
// program's windows are, placed over the window it speaks for, and modal while it shows.

#include <X11/Xlib.h>

#include <string>

namespace platform::x11 {

// Shows the message until the user closes it; `owner`: the window it is placed over, or
// None for the middle of the screen.
void run_message_window(::Window owner, const std::string& caption, const std::string& text);

}  // namespace platform::x11
