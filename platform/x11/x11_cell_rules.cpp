/*
 * Finds how little of a line of cells must change. The count of shared leading characters can
 * serve as `same`, so comparison starts after them. Nothing is kept between calls.
 */
#include "platform/x11/x11_cell_rules.h"

#include <algorithm>

namespace platform::x11 {

bool ink_within_advance(int ink_left, int ink_width, int advance) {
  // A character without ink (a space) needs no room at all.
  if (ink_width <= 0) return true;
  return ink_left >= 0 && ink_left + ink_width <= advance;
}

namespace {

int line_end(const std::vector<PlacedCell>& line) { return line.empty() ? 0 : line.back().x + line.back().width; }

}  // namespace

void cell_changes(const std::vector<PlacedCell>& shown, const std::vector<PlacedCell>& wanted, CellChanges& changes,
                  std::size_t same) {
  changes.copies.clear();
  changes.cleared.reset();
  // Capped at the shown size, so characters beyond it are still copied.
  for (std::size_t i = std::min(same, std::min(shown.size(), wanted.size())); i < wanted.size(); ++i) {
    if (i >= shown.size() || shown[i] != wanted[i]) changes.copies.push_back(i);
  }
  // An empty wanted line has no end, so clearing starts at the first shown cell.
  const int wanted_end = wanted.empty() ? (shown.empty() ? 0 : shown.front().x) : line_end(wanted);
  const int shown_end = line_end(shown);
  if (shown_end > wanted_end) changes.cleared = ColumnSpan{wanted_end, shown_end};
}

std::size_t shared_characters(std::string_view text, const std::vector<std::uint32_t>& ends, std::string_view other) {
  // Equal texts skip the four-byte margin below, which would reject a longer character near the
  // end.
  if (text == other) return ends.size();
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(text.begin(), text.end(), other.begin(), other.end()).first - text.begin());
  std::size_t start = 0;
  std::size_t i = 0;
  for (; i < ends.size(); ++i) {
    const bool single = static_cast<unsigned char>(text[start]) < 0x80;
    // With "aéb" against "aéc", three bytes match; é starts at 1 and 1 + 4 > 3, so only "a"
    // counts.
    if (single ? ends[i] > common : start + 4 > common) break;
    start = ends[i];
  }
  return i;
}

}  // namespace platform::x11
