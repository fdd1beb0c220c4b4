// Time, locale, the settings reader and process handles.

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/linux/linux_locale.h"
#include "platform/linux/linux_surroundings.h"
#include "platform/linux/linux_tick_count.h"
#include "platform/posix/posix_file.h"
#include "platform/winlike/winlike_profile.h"
#include "platform/winlike/winlike_token_table.h"

namespace platform {

std::uint32_t GetTickCount() { return linux_desktop::tick_count(linux_desktop::read_clock); }

std::uint32_t GetSystemDefaultLCID() { return linux_desktop::system_lcid(); }

std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  if (buffer.empty()) return 0;
  // Read in pieces, never held whole: a huge file costs time in its data, not memory.
  std::optional<std::string> value;
  const std::optional<std::string> file = linux_desktop::system_path(path);
  ProfileScan scan(section, key, buffer.size() - 1);
  if (file && posix::read_file_pieces(
                  *file, [&](std::string_view bytes) { return scan.feed(bytes); },
                  [&](std::uint64_t zeros) { return scan.feed_zeros(zeros); })) {
    value = scan.finish();
  }
  return store_profile_value(value, default_value, buffer, linux_desktop::system_code_page());
}

Handle GetCurrentProcess() { return kCurrentProcess; }

}  // namespace platform
