#pragma once

// FLTK's offscreen macros, as one call; outside the program's namespaces, where Window is
// the X type.

#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/x11/x11_visual.h"

namespace fltk_offscreen {

template <typename Draw>
void draw_offscreen(Fl_Offscreen pixmap, Draw&& draw) {
  fl_begin_offscreen(pixmap);
  platform::x11::keep_alpha(fl_gc);
  draw();
  fl_end_offscreen();
}

}  // namespace fltk_offscreen

namespace platform::x11 {
using fltk_offscreen::draw_offscreen;
}  // namespace platform::x11
