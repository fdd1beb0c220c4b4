#pragma once

// The text of a selection (a paste) as the target box takes it, from the bytes that the
// selection's owner handed over: always whole and valid UTF-8, whatever the bytes were.

#include <string>
#include <string_view>

namespace platform::linux_desktop {

// How a selection's bytes are encoded: the X types STRING (Latin-1), UTF8_STRING (and the
// MIME types of UTF-8 text); COMPOUND_TEXT needs Xlib and comes here already as UTF-8.
enum class SelectionEncoding { Latin1, Utf8 };

// The text ends at the first zero byte, as a text on the system's clipboard does; a line
// end of CR LF becomes LF; every byte that is not part of a valid UTF-8 sequence becomes
// U+FFFD.
std::string selection_text(std::string_view bytes, SelectionEncoding encoding);

}  // namespace platform::linux_desktop
