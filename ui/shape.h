#pragma once

#include <cstdint>

#include "platform/types.h"
#include "ui/main_window.h"

namespace tavrelon::ui {

// The skin's size and the window's region built from it.
struct Skin {
  std::int16_t SkinWidth = 0;  // pixels, at 15 twips per pixel
  std::int16_t SkinHeight = 0;
  platform::Hrgn hRgnWindow = 0;  // handed to the window once built
};

// Rounds the window to the skin's outline and puts it above all ordinary windows.
void ShowVideo(Fshutdown& f, Skin& skin);
// Builds the rounded rectangle of the skin, scaled and shifted, in hRgnWindow.
platform::Hrgn MakeRegion(Fshutdown& f, Skin& skin, float scaleX, float scaleY, std::int16_t offsetX,
                          std::int16_t offsetY);
// Creates the two empty regions that MakeRegion combines into, the window's and the
// scratch one; returns the null region.
platform::Hrgn CreCommon(Skin& skin, platform::Hrgn& hRgnWork);

}  // namespace tavrelon::ui
