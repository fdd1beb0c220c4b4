// Prints, as JSON, what the end-to-end checks take from the program instead of copying it:
// the main window's client size and its shown controls with their pixel rectangles (left,
// top, right, bottom, the last two exclusive) at 15 twips per pixel, the resolution of the
// checks' X servers; and the addresses that the home-page strip opens.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/form_rules.h"
#include "platform/forms.h"
#include "platform/headless/null_machine.h"
#include "platform/window_state.h"
#include "settings/home_pages.h"
#include "ui/layout.h"

namespace {

constexpr float kTwipsPerPixel = 15;

std::string_view kind_name(platform::ControlKind kind) {
  switch (kind) {
    case platform::ControlKind::Timer:
      return "Timer";
    case platform::ControlKind::PictureBox:
      return "PictureBox";
    case platform::ControlKind::TextBox:
      return "TextBox";
    case platform::ControlKind::Image:
      return "Image";
    case platform::ControlKind::Label:
      return "Label";
  }
  return "?";
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main() {
  // Loaded on the headless machine, so that each control stands where the form layer puts
  // it when the program starts.
  platform::headless::reset();
  platform::headless::set_twips_per_pixel(kTwipsPerPixel, kTwipsPerPixel);
  const platform::WindowLayout& layout = tavrelon::ui::FshutdownLayout();
  platform::Window window(layout);
  window.load();

  std::string out = "{\n  \"window\": " + quoted(layout.name) + ",\n";
  out += "  \"twips_per_pixel\": " + std::to_string(static_cast<int>(kTwipsPerPixel)) + ",\n";
  out += "  \"client\": [" + std::to_string(platform::pixels(layout.client_width, kTwipsPerPixel)) + ", " +
         std::to_string(platform::pixels(layout.client_height, kTwipsPerPixel)) + "],\n";
  out += "  \"controls\": [";
  const char* separator = "\n";
  for (const platform::ControlState& control : window.state().controls) {
    if (control.layout->kind == platform::ControlKind::Timer) continue;
    const platform::Rect r = platform::pixel_rect(control, kTwipsPerPixel, kTwipsPerPixel);
    out += separator;
    out += "    {\"name\": " + quoted(control.layout->name) + ", \"kind\": " + quoted(kind_name(control.layout->kind)) +
           ", \"rect\": [" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "]}";
    separator = ",\n";
  }
  out += "\n  ],\n";
  out += "  \"home_pages\": {\"Simplified\": " + quoted(tavrelon::settings::kHomePageSimplified) +
         ", \"Traditional\": " + quoted(tavrelon::settings::kHomePageTraditional) + "}\n}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
