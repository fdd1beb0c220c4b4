#pragma once

// The profile reader for backends whose system has none: the value of a key in a file of
// INI form, with the system reader's results. Names match without regard to ASCII case;
// blanks around names and values are dropped; a value in matching quotes loses them;
// the first matching section and, in it, the first matching key count; a zero byte ends
// a value.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// file: the file's bytes, or nullopt when it cannot be read. The buffer receives at most
// size - 1 bytes of the value (or of the default) and a zero byte; in a double-byte code
// page (936, 950) a character that does not fit whole is left out. Returns the count of
// bytes stored before the zero.
std::uint32_t read_profile_string(std::optional<std::string_view> file, std::string_view section, std::string_view key,
                                  std::string_view default_value, std::span<char> buffer, int code_page = 0);

}  // namespace platform
