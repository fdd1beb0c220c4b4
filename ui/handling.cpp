#include "ui/handling.h"

#include <exception>

#include "platform/backend.h"
#include "platform/guarded.h"

namespace tavrelon::ui {

void DragForm(const platform::Window& window) {
  // Leaves at the first failure: a failed move is not worth a word to the user.
  try {
    platform::ReleaseCapture();
    const platform::Hwnd hwnd = window.hwnd();
    platform::SendMessageA(hwnd, platform::WM_NCLBUTTONDOWN, platform::HTCAPTION, 0);
  } catch (const std::exception& e) {
    platform::trace_failure("DragForm", e.what());
  } catch (...) {
    platform::trace_failure("DragForm", "unknown failure");
  }
}

}  // namespace tavrelon::ui
