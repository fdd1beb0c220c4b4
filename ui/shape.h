#pragma once

#include <cstdint>

#include "platform/types.h"
#include "ui/main_window.h"

namespace tavrelon::ui {

// Rounds the window to the skin's outline and puts it above all ordinary windows.
void ShowVideo(Fshutdown& f);
// Builds the rounded rectangle of the skin, scaled and shifted, in hRgnWindow.
platform::Hrgn MakeRegion(Fshutdown& f, float scaleX, float scaleY, std::int16_t offsetX, std::int16_t offsetY);
// Creates the two empty regions that MakeRegion combines into, the window's and the
// scratch one; returns the null region.
platform::Hrgn CreCommon(Fshutdown& f, platform::Hrgn& hRgnWork);

}  // namespace tavrelon::ui
