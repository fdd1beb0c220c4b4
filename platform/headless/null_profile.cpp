// The settings file, read from the machine's files by the imitated system's reader.

#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/headless/null_internal.h"
#include "platform/winlike/winlike_profile.h"

namespace platform {

using headless::machine;
using headless::record;

std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  record("GetPrivateProfileStringA", section, key, default_value, buffer.size(), from_ansi(path));
  // Every read moves the machine's time on by the set cost, whether or not the file exists.
  machine().now += machine().profile_read_cost;
  // The path is converted and passed through lower first, so an entry is found only under a key in
  // that form.
  const auto found = machine().files.find(headless::lower(from_ansi(path)));
  std::optional<std::string_view> file;
  // A missing file stays nullopt, which the reader can tell from a file that is present but empty.
  if (found != machine().files.end()) file = found->second;
  return read_profile_string(file, section, key, default_value, buffer, machine().code_page);
}

}  // namespace platform
