#pragma once

// What a message window shows of a text of any length, the same on every backend: lines of
// at most kMessageColumns characters (a longer one is broken at its last blank within the
// limit, else at the limit), at most kMessageLines of them, and an ellipsis where the text
// goes on. The whole text goes where the backend writes its errors.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMessageColumns = 100;
inline constexpr std::size_t kMessageLines = 20;

// The text is UTF-8; characters are counted as code points and never cut apart.
std::string message_as_shown(std::string_view text);

}  // namespace platform
