// What the program learns of its surroundings: its directory and the screen's scale.

#include "platform/win32/win32_system_api.h"

#include <string>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/forms.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_module_path.h"
#include "platform/win32/win32_screen.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

namespace win32 {

int screen_dpi_x() { return ::GetDeviceCaps(ScreenDc().get(), LOGPIXELSX); }

int screen_dpi_y() { return ::GetDeviceCaps(ScreenDc().get(), LOGPIXELSY); }

}  // namespace win32

std::string app_path() {
  std::wstring path = win32::module_file_name();
  const std::size_t slash = path.find_last_of(L'\\');
  path.resize(slash == std::wstring::npos ? 0 : slash);
  // A root keeps its separator: "C:\", not "C:".
  if (path.size() == 2 && path[1] == L':') path += L'\\';
  return win32::utf8(path);
}

float twips_per_pixel_x() { return twips_per_pixel_at(win32::screen_dpi_x()); }

float twips_per_pixel_y() { return twips_per_pixel_at(win32::screen_dpi_y()); }

}  // namespace platform
