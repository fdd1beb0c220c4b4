// The event loop, and the program's end.

#include "platform/win32/win32_system_api.h"

#include "platform/forms.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_window.h"
#include "platform/window_state.h"

namespace platform {

int run() {
  MSG message{};
  for (;;) {
    // Before each wait: the handlers are done with the picture boxes they cleared.
    win32::PictureBoxWindow::settle_all();
    if (::GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    // Tab and Shift+Tab move the focus among the form's controls, as in a dialog. Only keys
    // can do that; the ticks and paints, twenty messages a second, go straight on.
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
      const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
      if (win32::is_form_window(root) && ::IsDialogMessageW(root, &message)) continue;
    }
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) win32::relay_to_tooltips(message);
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// At once: no further message of any window is handled, and nothing is unloaded.
void end_native() { ::ExitProcess(0); }

}  // namespace platform
