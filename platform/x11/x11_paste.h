#pragma once

namespace platform::x11 {

// Takes over the reading of every text that the program pastes, in one piece or in the
// pieces in which owners hand over large texts: the toolkit's own reader passes a Latin-1
// text on as if it were UTF-8 and reads past its buffer, and writes past it for texts in
// pieces. Each text is converted by its type. Call once, after the display is open.
void read_pastes_ourselves();

}  // namespace platform::x11
