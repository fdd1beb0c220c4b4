#pragma once

#include "ui/main_window.h"

namespace tavrelon::settings {

// Applies the language that the system locale selects, and the settings file's default
// target: tool tips, caption, home page and, on Traditional-Chinese systems, the skin.
void Setlng(ui::Fshutdown& f);

}  // namespace tavrelon::settings
