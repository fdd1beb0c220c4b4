#pragma once

namespace platform::x11 {

// Takes over the reading of selections that their owner hands over in pieces (the X
// clipboard's way for large texts, about a megabyte and more): the toolkit's own reader
// of those writes past its buffer. Call once, after the display is open.
void read_large_pastes_ourselves();

}  // namespace platform::x11
