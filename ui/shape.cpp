/*
 * Cuts the main window to a rounded rectangle of the skin's size and makes it topmost. ShowVideo
 * sets the skin's pixel size first, because MakeRegion reads it. MakeRegion has CreCommon create
 * the regions, fills one and returns it for ShowVideo to hand to the window.
 */
#include "ui/shape.h"

#include "platform/backend.h"
#include "platform/convert.h"
#include "platform/forms.h"
#include "platform/guarded.h"

namespace tavrelon::ui {

namespace {

// The skin's size and corner, in twips at the 15 twips per pixel it was drawn for.
constexpr double kSkinTwipsWide = 3615;
constexpr double kSkinTwipsHigh = 1605;
constexpr double kTwipsPerSkinPixel = 15;

}  // namespace

void ShowVideo(Fshutdown& f, Skin& skin) {
  using platform::guarded;
  // 3615 / 15 gives 241 pixels, and 1605 / 15 below gives 107.
  guarded("ShowVideo: skin width",
          [&] { skin.SkinWidth = platform::round_to<std::int16_t>(kSkinTwipsWide / kTwipsPerSkinPixel); });
  guarded("ShowVideo: skin height",
          [&] { skin.SkinHeight = platform::round_to<std::int16_t>(kSkinTwipsHigh / kTwipsPerSkinPixel); });
  // Once SetWindowRgn succeeds, the system owns the region, so hRgnWindow must not be deleted or
  // altered afterwards.
  guarded("ShowVideo: window region",
          [&] { platform::SetWindowRgn(f.window.hwnd(), MakeRegion(f, skin, 1, 1, 0, 0), true); });
  guarded("ShowVideo: topmost", [&] {
    // The two flags make the call ignore the zeros given for place and size.
    platform::SetWindowPos(f.window.hwnd(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                           platform::SWP_NOMOVE | platform::SWP_NOSIZE);
  });
}

platform::Hrgn MakeRegion(Fshutdown& f, Skin& skin, float scaleX, float scaleY, std::int16_t offsetX,
                          std::int16_t offsetY) {
  using platform::round_to;
  platform::Hrgn hRgnWork = 0;  // scratch, for this call only
  // CreCommon creates both regions as a side effect, which the CombineRgn calls below depend on.
  // The null region it returns clears any shape the window had.
  platform::SetWindowRgn(f.window.hwnd(), CreCommon(skin, hRgnWork), true);
  const double tx = platform::twips_per_pixel_x();
  const double ty = platform::twips_per_pixel_y();
  const double sx = scaleX;
  const double sy = scaleY;
  // Skin pixels back to twips, then to the screen's pixels; one rounding per value.
  const auto ellipse_height = round_to<std::int32_t>(sy * 24 * kTwipsPerSkinPixel / ty);
  const auto ellipse_width = round_to<std::int32_t>(sx * 16 * kTwipsPerSkinPixel / tx);
  // Offsets are added after scaling, so they count screen pixels. At scale 1, no offset and 12
  // twips per pixel, the 241 by 107 skin becomes 301 by 134, with a corner ellipse 20 wide and 30
  // high.
  const auto bottom = round_to<std::int32_t>(skin.SkinHeight * sy * kTwipsPerSkinPixel / ty + offsetY);
  const auto right = round_to<std::int32_t>(skin.SkinWidth * sx * kTwipsPerSkinPixel / tx + offsetX);
  const auto top = round_to<std::int32_t>(0 / ty + offsetY);
  const auto left = round_to<std::int32_t>(0 / tx + offsetX);
  const platform::Hrgn hRgnRound =
      platform::CreateRoundRectRgn(left, top, right, bottom, ellipse_width, ellipse_height);
  // The window region is still empty when copied, so the OR that follows leaves just the rounded
  // rectangle in it.
  platform::CombineRgn(hRgnWork, skin.hRgnWindow, skin.hRgnWindow, platform::RGN_COPY);
  platform::CombineRgn(skin.hRgnWindow, hRgnWork, hRgnRound, platform::RGN_OR);
  platform::DeleteObject(hRgnRound);
  platform::DeleteObject(hRgnWork);
  return skin.hRgnWindow;
}

platform::Hrgn CreCommon(Skin& skin, platform::Hrgn& hRgnWork) {
  skin.hRgnWindow = platform::CreateRectRgn(0, 0, 0, 0);
  hRgnWork = platform::CreateRectRgn(0, 0, 0, 0);
  return 0;
}

}  // namespace tavrelon::ui
