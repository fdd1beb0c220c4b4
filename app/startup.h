#pragma once

#include "app/program.h"

namespace tavrelon::app {

// The loader's load: registers the font, then loads and shows the main window.
void mload_Load(Program& p);
// The main window's load sequence, while it is still hidden.
void Fshutdown_Load(Program& p);
// The main window is unloaded from outside: the program ends.
void Fshutdown_Unload(int& cancel);
// The close button.
void CloseProgram(Program& p);

}  // namespace tavrelon::app
