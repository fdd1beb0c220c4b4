#pragma once

// What the program cleared and drew in a picture box: the colour, then each text in its
// rectangle. Plain values, so that the frames made of them are kept and compared without
// the X server.

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform::x11 {

struct Stroke {
  std::string text;
  Rect rect;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct Picture {
  Color back;
  std::vector<Stroke> strokes;
  friend bool operator==(const Picture&, const Picture&) = default;
};

}  // namespace platform::x11
