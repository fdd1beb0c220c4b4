// The shell32 call of the program, passed straight to the system.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"
#include "platform/win32/win32_native_handles.h"

namespace platform {

std::intptr_t ShellExecuteA(Hwnd owner, const std::string& operation, const std::string* file,
                            const std::string& parameters, const std::string& directory, int show) {
  const HINSTANCE result =
      ::ShellExecuteA(win32::to_hwnd(owner), operation.c_str(), file != nullptr ? file->c_str() : nullptr,
                      parameters.c_str(), directory.c_str(), show);
  return reinterpret_cast<std::intptr_t>(result);
}

}  // namespace platform
