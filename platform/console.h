#pragma once

// Where the texts asked for on the command line go, and how strict that command line is.

#include <string_view>

namespace platform {

// Shows a text the user asked for with a command-line option, in UTF-8: on the program's
// output or error stream, or, for a Windows program with neither (started from its icon), in
// a message box.
void show_text(std::string_view text, bool is_error);

// Whether an argument the program does not know is an error (on Linux, as for any command)
// or ignored (on Windows, where the program has always taken no notice of its command line).
bool rejects_unknown_arguments();

}  // namespace platform
