#include "platform/x11/x11_tool_tips.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/x11/x11_visual.h"
#include "platform/x11/x11_x_window.h"

namespace platform::x11 {

namespace {

// The toolkit makes a new X window for each showing of its tip, and says nothing when; so
// before each wait for events, a tip window that has come up since gets an empty input
// shape. The only windows without a frame of their own that the program shows are tips.
void shape_new_tips(void*) {
  static ::Window last = 0;
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (w->override() == 0 || !w->shown()) continue;
    const ::Window xid = fl_xid(w);
    if (xid == 0 || xid == last) continue;
    set_no_input(xid);
    make_window_opaque(*w);
    last = xid;
  }
}

}  // namespace

void let_tips_pass_the_pointer() {
  static const bool added = (Fl::add_check(shape_new_tips), true);
  (void)added;
}

}  // namespace platform::x11
