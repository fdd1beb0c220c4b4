#pragma once

// The desktop's settings that the program follows, as its XSETTINGS manager announces them:
// read when the display opens and again whenever the manager changes them or another
// manager takes over.

#include "platform/linux/linux_double_click.h"

namespace platform::x11 {

// Call once, after the display is open.
void follow_desktop_settings();

const linux_desktop::DoubleClickRule& double_click_rule();

}  // namespace platform::x11
