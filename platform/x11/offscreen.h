#pragma once

// FLTK's offscreen drawing macros as one call; outside the program's namespaces, where
// Window is the X type that the macros name.

#include <FL/Fl.H>
#include <FL/x.H>

template <typename Draw>
void draw_offscreen(Fl_Offscreen pixmap, Draw&& draw) {
  fl_begin_offscreen(pixmap);
  draw();
  fl_end_offscreen();
}
