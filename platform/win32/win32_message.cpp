// Messages to the user, in the system's message box.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/message_text.h"
#include "platform/win32/win32_native_handles.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

void show_message(Hwnd owner, const std::string& caption, const std::string& text) {
  ::MessageBoxW(win32::to_hwnd(owner), win32::utf16(message_as_shown(text)).c_str(), win32::utf16(caption).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace platform
