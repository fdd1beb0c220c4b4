#pragma once

#include "platform/forms.h"
#include "ui/main_window.h"

namespace tavrelon::ui {

// Lets the user move the window with the pointer, as a press on a caption would.
void DragForm(const platform::Window& window);
void Minimise(Fshutdown& f);
// Exchanges the background skin with the one that imgb holds.
void SwapSkin(Fshutdown& f);
void OpenHomePage(Fshutdown& f);

}  // namespace tavrelon::ui
