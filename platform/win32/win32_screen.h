#pragma once

namespace platform::win32 {

// The screen's logical dots per inch, horizontally and vertically.
int screen_dpi_x();
int screen_dpi_y();

}  // namespace platform::win32
