// The settings file beside the program, read by the imitated system's reader.

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/linux/linux_locale.h"
#include "platform/linux/linux_surroundings.h"
#include "platform/posix/posix_file.h"
#include "platform/winlike/winlike_profile.h"

namespace platform {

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

}  // namespace platform
