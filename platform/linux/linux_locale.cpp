// The system locale of the desktop: its identifier and ANSI code page, as the imitated
// system would have them on a system set up alike.

#include "platform/linux/linux_locale.h"

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/posix/posix_file.h"
#include "platform/winlike/winlike_locale_map.h"

namespace platform::linux_desktop {

namespace {

std::string read_text(const char* path) { return posix::read_regular_file(path).value_or(std::string()); }

}  // namespace

std::uint32_t system_lcid() {
  static const std::uint32_t lcid = winlike::lcid_of_locale(
      winlike::system_locale_name(std::getenv("LC_ALL"), std::getenv("LANG"), read_text("/etc/default/locale")));
  return lcid;
}

int system_code_page() {
  static const int code_page = winlike::ansi_code_page(system_lcid());
  return code_page;
}

}  // namespace platform::linux_desktop

namespace platform {

std::uint32_t GetSystemDefaultLCID() { return linux_desktop::system_lcid(); }

}  // namespace platform
