#pragma once

#include "platform/form_layout.h"

namespace tavrelon::ui {

// The main window and the never-shown loader window through which the program starts.
const platform::WindowLayout& FshutdownLayout();
const platform::WindowLayout& MloadLayout();

// The near-black of every skin's display well, behind the read-outs and the target box.
inline constexpr platform::Color kNearBlack{8, 8, 8};

}  // namespace tavrelon::ui
