// Time, locale, the settings reader and process handles.

#include <time.h>

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/common/profile.h"
#include "platform/common/token_table.h"
#include "platform/linux/path.h"
#include "platform/linux/system_locale.h"
#include "platform/posix/file.h"

namespace platform {

std::uint32_t GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Counted in 64 bits, so that only the cast below drops anything: 4,294,968 seconds are
  // 4,294,968,000 ms, and the low 32 bits of that are 704.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<std::uint32_t>(ms);  // wraps after 49.7 days, as the system's counter does
}

std::uint32_t GetSystemDefaultLCID() { return linux_desktop::system_lcid(); }

std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  const std::optional<std::string> file = posix::read_regular_file(linux_desktop::posix_path(from_ansi(path)));
  // Stays empty when the file could not be read, which read_profile_string can tell from a file
  // with no text. Otherwise it is a view into the string that file holds, so file has to live
  // until the call below returns.
  std::optional<std::string_view> bytes;
  if (file) bytes = *file;
  return read_profile_string(bytes, section, key, default_value, buffer, linux_desktop::system_code_page());
}

Handle GetCurrentProcess() { return kCurrentProcess; }

}  // namespace platform
