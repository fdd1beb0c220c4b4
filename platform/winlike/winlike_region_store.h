#pragma once

// The region objects behind the handles that the program holds.

#include <optional>

#include "platform/types.h"
#include "platform/winlike/winlike_region_shape.h"

namespace platform::winlike {

Hrgn store_region(Region region);
Region* find_region(Hrgn handle);
// Removes the object: a window takes it over, or it is deleted.
std::optional<Region> take_region(Hrgn handle);

}  // namespace platform::winlike
