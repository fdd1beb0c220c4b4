// The settings reader on arbitrary files, names and buffer sizes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/winlike/winlike_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // First byte: buffer size; then the section and key up to the first two newlines; the rest is the file.
  const std::size_t buffer_size = data[0] % 64 == 0 ? 1024 : data[0] % 64;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t a = rest.find('\n');
  const std::string_view section = rest.substr(0, a);
  rest = a == std::string_view::npos ? std::string_view{} : rest.substr(a + 1);
  const std::size_t b = rest.find('\n');
  const std::string_view key = rest.substr(0, b);
  const std::string_view file = b == std::string_view::npos ? std::string_view{} : rest.substr(b + 1);
  std::vector<char> buffer(buffer_size, '\x7f');
  const std::uint32_t count = platform::read_profile_string(file, section, key, "", buffer);
  if (count >= buffer_size || buffer[count] != '\0') std::abort();
  // Read in pieces of a size the input picks, runs of zeros as holes: the same answer.
  platform::ProfileScan scan(section, key, buffer_size - 1);
  const std::size_t piece = 1 + data[0] % 7;
  for (std::size_t at = 0; at < file.size();) {
    if (file[at] == '\0') {
      const std::size_t end = std::min(file.find_first_not_of('\0', at), file.size());
      scan.feed_zeros(end - at);
      at = end;
    } else {
      scan.feed(file.substr(at, piece));
      at += piece;
    }
  }
  std::vector<char> pieces(buffer_size, '\x7f');
  const std::uint32_t again = platform::store_profile_value(scan.finish(), "", pieces);
  if (again != count || std::memcmp(pieces.data(), buffer.data(), count + 1) != 0) std::abort();
  return 0;
}
