// Messages to the user, recorded as shown.

#include "platform/backend.h"
#include "platform/headless/null_internal.h"
#include "platform/message_text.h"

namespace platform {

using headless::machine;
using headless::record;

void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  // The machine shows what every backend shows of the text.
  const std::string shown = message_as_shown(text);
  record("MessageBox", owner, caption, shown);
  machine().messages.push_back(shown);
}

}  // namespace platform
