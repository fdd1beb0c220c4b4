// The settings file, read by the system's own reader.

#include "platform/win32/win32_system_api.h"

#include "platform/backend.h"

namespace platform {

// The system cuts a text that does not fit and returns the characters copied without the closing
// null: at most 255 for a buffer of 256.
std::uint32_t GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                       const std::string& default_value, std::span<char> buffer,
                                       const std::string& path) {
  return ::GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(), buffer.data(),
                                    static_cast<DWORD>(buffer.size()), path.c_str());
}

}  // namespace platform
