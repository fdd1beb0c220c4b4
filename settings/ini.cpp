/*
 * Reads single values from INI files and completes folder paths. GetIniString passes one buffer
 * through three guarded steps, and only the last assigns the result, so "" comes back unless a
 * value was decoded.
 */
#include "settings/ini.h"

#include <vector>

#include "platform/backend.h"
#include "platform/guarded.h"

namespace tavrelon::settings {

namespace {

constexpr std::size_t kReadBuffer = 1024;

}  // namespace

std::string GetIniString(const std::string& path, const std::string& section, const std::string& key) {
  using platform::guarded;
  std::vector<char> buffer;
  std::string value;
  guarded("GetIniString: buffer", [&] { buffer.assign(kReadBuffer, '\0'); });
  guarded("GetIniString: read", [&] {
    platform::GetPrivateProfileStringA(platform::to_ansi(section), platform::to_ansi(key), platform::to_ansi(""),
                                       buffer, platform::to_ansi(path));
  });
  guarded("GetIniString: decode", [&] {
    const std::string text = platform::from_ansi(std::string_view(buffer.data(), buffer.size()));
    // The whole buffer is decoded, filler zeros included, so the text is cut at its first zero.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) value = text.substr(0, zero);
  });
  return value;
}

std::string AddBackslash(std::string path) {
  // The empty test must come first, as back() needs a character. "C:\App" gains a backslash,
  // "C:\App\" stays, and an empty path becomes a lone backslash.
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

}  // namespace tavrelon::settings
