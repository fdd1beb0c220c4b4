// Messages to the user: a modal alert of the toolkit, and the same text on stderr for
// whoever started the program from a terminal or reads its journal.

#include <FL/fl_ask.H>

#include <cstdio>

#include "platform/backend.h"
#include "platform/message_text.h"
#include "platform/x11/label_text.h"

namespace platform {

void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  // The toolkit makes a modal window transient for the window made before it, which here is
  // the main window (a tool tip's window is gone once the tip hides): the window manager
  // keeps the alert above its owner and places it there, not under the pointer.
  (void)owner;
  std::fprintf(stderr, "tavrelon: %s\n", text.c_str());
  std::fflush(stderr);
  fl_message_hotspot(0);
  fl_message_title(caption.c_str());
  fl_alert("%s", x11::drawn_as_written(message_as_shown(text)).c_str());
}

}  // namespace platform
