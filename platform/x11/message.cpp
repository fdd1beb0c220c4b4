// Messages to the user: a modal alert of the toolkit, and the same text on stderr for
// whoever started the program from a terminal or reads its journal.

#include <FL/fl_ask.H>

#include <cstdio>

#include "platform/backend.h"

namespace platform {

void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  (void)owner;  // the alert is modal for the whole program
  std::fprintf(stderr, "tavrelon: %s\n", text.c_str());
  std::fflush(stderr);
  fl_message_title(caption.c_str());
  fl_alert("%s", text.c_str());
}

}  // namespace platform
