#pragma once

#include "platform/forms.h"

namespace tavrelon::ui {

// Lets the user move the window with the pointer, as a press on a caption would.
void DragForm(const platform::Window& window);

}  // namespace tavrelon::ui
