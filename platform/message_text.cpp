#include "platform/message_text.h"

#include <vector>

namespace platform {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the first `columns` characters of a line, or the whole line.
std::size_t bytes_of_columns(std::string_view line, std::size_t columns) {
  std::size_t i = 0;
  for (std::size_t counted = 0; i < line.size(); ++i) {
    if (continues_character(line[i])) continue;
    if (counted == columns) return i;
    ++counted;
  }
  return i;
}

// One line of the text broken into lines that fit, appended to `out` until it holds one
// more than can be shown.
void break_line(std::string_view line, std::vector<std::string_view>& out) {
  while (out.size() <= kMessageLines) {
    const std::size_t fits = bytes_of_columns(line, kMessageColumns);
    if (fits == line.size()) {
      out.push_back(line);
      return;
    }
    const std::size_t blank = line.substr(0, fits + 1).rfind(' ');
    const bool at_blank = blank != std::string_view::npos && blank > 0;
    out.push_back(line.substr(0, at_blank ? blank : fits));
    line.remove_prefix(at_blank ? blank + 1 : fits);
  }
}

}  // namespace

std::string message_as_shown(std::string_view text) {
  std::vector<std::string_view> lines;
  // Only as many of the text's lines as can be shown are broken: a text of any size costs
  // no more than a window's worth.
  while (lines.size() <= kMessageLines) {
    const std::size_t end = text.find('\n');
    break_line(text.substr(0, end), lines);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  const bool cut = lines.size() > kMessageLines;
  if (cut) lines.resize(kMessageLines);
  std::string shown;
  for (const std::string_view line : lines) {
    if (!shown.empty()) shown += '\n';
    shown += line;
  }
  if (cut) shown += kEllipsis;
  return shown;
}

}  // namespace platform
