#pragma once

// Conversions of numbers to integers as the program's arithmetic makes them: rounded to
// the nearest integer, halves to the even neighbour, and an error when out of range.

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace platform {

template <typename Int>
Int round_to(double value) {
  const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    throw std::overflow_error("value out of range");
  }
  return static_cast<Int>(rounded);
}

}  // namespace platform
