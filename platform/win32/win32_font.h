#pragma once

#include "platform/form_layout.h"
#include "platform/win32/win32_handles.h"

namespace platform::win32 {

// The layout's font at the screen's scale: never italic, underlined or struck out, in the
// ANSI character set.
OwnedFont create_layout_font(const Font& font);

}  // namespace platform::win32
