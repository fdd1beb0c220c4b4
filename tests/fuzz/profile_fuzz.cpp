// The settings reader on arbitrary files, names and buffer sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/common/profile.h"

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
  return 0;
}
