/*
 * Describes the program's two windows as compile-time constants: places, sizes, fonts, pictures
 * and timer intervals. The builders start from placed and add the fields of their kind of control,
 * and two accessors hand out the finished layouts. Fshutdown looks its controls up by the names
 * given here, so a name changed in one place must change in the other. Measures are in twips, 15
 * to the pixel at the scale the skins were drawn for.
 */
#include "ui/layout.h"

#include <array>

namespace tavrelon::ui {

namespace {

using platform::Color;
using platform::ControlKind;
using platform::ControlLayout;
using platform::Font;

constexpr std::string_view kDigitalFace = "DigifaceWide";
constexpr Font kLargeDigits{kDigitalFace, 21.75f, 400};
constexpr Font kSmallDigits{kDigitalFace, 7.5f, 700};

// Fields without a parameter here keep ControlLayout's own defaults, since c is value-initialised.
constexpr ControlLayout placed(std::string_view name, ControlKind kind, int left, int top, int width, int height) {
  ControlLayout c{};
  c.name = name;
  c.kind = kind;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  return c;
}

// A timer has no place on the window, so its rectangle is all zeros.
constexpr ControlLayout timer(std::string_view name, int interval_ms) {
  ControlLayout c = placed(name, ControlKind::Timer, 0, 0, 0, 0);
  c.interval_ms = interval_ms;
  return c;
}

// Tab order is given apart from stacking order: the table lists Pv1, Text1 and Pv from the top
// down, with tab indexes 2, 1 and 0.
constexpr ControlLayout box(std::string_view name, ControlKind kind, int left, int top, int width, int height,
                            Color fore, Font font, int tab_index, std::string_view text = {}) {
  ControlLayout c = placed(name, kind, left, top, width, height);
  c.fore = fore;
  c.font = font;
  c.tab_index = tab_index;
  c.text = text;
  return c;
}

constexpr ControlLayout image(std::string_view name, int left, int top, int width, int height, std::string_view picture,
                              std::string_view tooltip = {}) {
  ControlLayout c = placed(name, ControlKind::Image, left, top, width, height);
  c.picture = picture;
  c.tooltip = tooltip;
  return c;
}

// The tool tips of both labels come later, through LanguageTexts.
constexpr ControlLayout label(std::string_view name, int left, int top, int width, int height) {
  return placed(name, ControlKind::Label, left, top, width, height);
}

// Topmost first. Im1 and imgb lie outside the client area and only hold skins.
constexpr std::array kFshutdownControls{
    timer("Timer2", 800),
    box("Pv1", ControlKind::PictureBox, 540, 550, 1360, 180, {255, 128, 0}, kSmallDigits, 2),
    box("Text1", ControlKind::TextBox, 1920, 550, 1290, 185, {0, 192, 0}, kSmallDigits, 1, "12:00:00"),
    box("Pv", ControlKind::PictureBox, 540, 750, 2640, 330, {255, 255, 255}, kLargeDigits, 0),
    timer("Timer1", 100),
    image("Im1", 360, 2640, 3615, 1605, "skin_big5"),
    label("Label2", 330, 540, 225, 540),
    image("Im5", 330, 840, 240, 240, "pointer"),
    image("Image4", 60, 840, 240, 240, "restart", "重新计时"),
    image("Image3", 60, 600, 240, 240, "power_small", "立即关机"),
    image("Image2", 3375, 840, 180, 180, "close", "关闭程序"),
    image("Image1", 3360, 600, 180, 180, "minimise", "最小化"),
    image("imgb", 4680, 120, 3615, 1605, "skin_brick"),
    label("Label1", 480, 1410, 2655, 255),
};

// At 15 twips per pixel the client area is 245 by 112 pixels, slightly more than the 241 by 107
// that ui/shape.cpp uses for the skin.
constexpr platform::WindowLayout kFshutdown{
    .name = "Fshutdown",
    .client_width = 3675,
    .client_height = 1680,
    .picture = "skin_green",
    .icon = "power",
    .caption = "",
    .visible = true,
    .controls = kFshutdownControls,
};

constexpr platform::WindowLayout kMload{
    .name = "mload",
    .client_width = 1935,
    .client_height = 405,
    .icon = "power",
    .visible = false,
    .controls = {},
};

}  // namespace

// Both layouts have static storage, so the references stay valid for the whole run.
const platform::WindowLayout& FshutdownLayout() { return kFshutdown; }
const platform::WindowLayout& MloadLayout() { return kMload; }

}  // namespace tavrelon::ui
