// The system locale of the desktop: its identifier and ANSI code page.

#include <cstdlib>
#include <string>

#include "platform/posix/file.h"

#include "platform/linux/locale_map.h"
#include "platform/x11/backend.h"

namespace platform::x11 {

namespace {

std::string read_text(const char* path) { return posix::read_regular_file(path).value_or(std::string()); }

}  // namespace

std::uint32_t system_lcid() {
  static const std::uint32_t lcid = linux_desktop::lcid_of_locale(
      linux_desktop::system_locale_name(std::getenv("LC_ALL"), std::getenv("LANG"), read_text("/etc/default/locale")));
  return lcid;
}

int system_code_page() {
  static const int code_page = linux_desktop::ansi_code_page(system_lcid());
  return code_page;
}

}  // namespace platform::x11
