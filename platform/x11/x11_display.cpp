// The X display, opened on first use with what the program watches of the desktop.

#include <FL/Fl.H>
#include <FL/x.H>

#include <clocale>
#include <cstdlib>

#include "platform/x11/x11_desktop_settings.h"
#include "platform/x11/x11_first_place.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_keep_above.h"
#include "platform/x11/x11_paste.h"
#include "platform/x11/x11_visual.h"
#include "platform/x11/x11_window_move.h"

namespace platform::x11 {

Display* display() {
  if (fl_display == nullptr) {
    // Input methods and the text box follow the user's character type.
    std::setlocale(LC_CTYPE, "");
    // Opening the input method would parse the locale's whole table of compose sequences,
    // the largest part of the start-up and half a megabyte; the target box needs none of
    // them. Programs started later (the home page's browser) get the user's setting back.
    const bool compose_set = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!compose_set) setenv("XCOMPOSEFILE", "/dev/null", 0);
    fl_open_display();
    choose_visual(fl_display);
    if (!compose_set) unsetenv("XCOMPOSEFILE");
    read_pastes_ourselves();
    follow_desktop_settings();
    answer_take_focus();
    watch_presses_for_moves();
    watch_windows_kept_above();
    watch_first_maps();
  }
  return fl_display;
}

}  // namespace platform::x11
