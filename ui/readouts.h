#pragma once

#include <string>

#include "platform/forms.h"

namespace tavrelon::ui {

// Clears both read-outs to the display well's colour and draws the elapsed text and the
// clock text into them.
void DrawTip(const platform::PictureBox& elapsed_readout, const platform::PictureBox& clock_readout,
             const std::string& elapsed_text, const std::string& clock_text);

}  // namespace tavrelon::ui
