#pragma once

// Texts that the toolkit draws as labels (tool tips, the message window's text) read "@"
// as the start of a symbol's name and leave out what follows; "@@" draws one "@".

#include <string>
#include <string_view>

namespace platform::x11 {

inline std::string drawn_as_written(std::string_view text) {
  std::string label;
  label.reserve(text.size());
  for (const char c : text) {
    label += c;
    if (c == '@') label += '@';
  }
  return label;
}

}  // namespace platform::x11
