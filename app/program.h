#pragma once

#include "app/model.h"
#include "ui/main_window.h"

namespace tavrelon::app {

// The program's two windows, and the values that it keeps as long as it runs.
struct Program {
  ui::Mload mload;
  ui::Fshutdown Fshutdown;
  Model model;
};

// Binds every handler and loads the loader window, which starts the rest. Returns once
// the main window is shown; the events come from the event loop after that.
void start(Program& program);

}  // namespace tavrelon::app
