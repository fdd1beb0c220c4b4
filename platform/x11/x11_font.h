#pragma once

// The layout's fonts as FLTK fonts over Xft.

#include <FL/Enumerations.H>

#include "platform/form_layout.h"

namespace platform::x11 {

struct ScreenFont {
  Fl_Font face = FL_HELVETICA;
  Fl_Fontsize size = 12;  // pixels
};

// The face of the layout's font (bold from weight 600 on) at the screen's resolution. A
// face that fontconfig does not know gets its nearest substitute, without a word.
ScreenFont screen_font(const Font& font, float twips_per_pixel_y);

}  // namespace platform::x11
