// Messages to the user: a modal message window, and the same text on stderr for whoever
// started the program from a terminal or reads its journal.

#include <cstdio>

#include "platform/backend.h"
#include "platform/message_text.h"
#include "platform/x11/x11_message_window.h"

namespace platform {

void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "tavrelon: %s\n", text.c_str());
  std::fflush(stderr);
  x11::run_message_window(static_cast<::Window>(static_cast<std::uint32_t>(owner)), caption, message_as_shown(text));
}

}  // namespace platform
