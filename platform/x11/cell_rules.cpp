/*
 * Tests whether a character's ink fits its cell, and compares two placed lines index by index to
 * find the cells to copy and the trailing columns to clear.
 */
#include "platform/x11/cell_rules.h"

namespace platform::x11 {

bool ink_within_advance(int ink_left, int ink_width, int advance) {
  // A character without ink (a space) needs no room at all.
  if (ink_width <= 0) return true;
  return ink_left >= 0 && ink_left + ink_width <= advance;
}

namespace {

int line_end(const std::vector<PlacedCell>& line) { return line.empty() ? 0 : line.back().x + line.back().width; }

}  // namespace

void cell_changes(const std::vector<PlacedCell>& shown, const std::vector<PlacedCell>& wanted, CellChanges& changes) {
  changes.copies.clear();
  changes.cleared.reset();
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (i >= shown.size() || shown[i] != wanted[i]) changes.copies.push_back(i);
  }
  // An empty wanted line clears from where the shown one began: cells covering columns 10 to 30
  // give the span [10, 30).
  const int wanted_end = wanted.empty() ? (shown.empty() ? 0 : shown.front().x) : line_end(wanted);
  const int shown_end = line_end(shown);
  if (shown_end > wanted_end) changes.cleared = ColumnSpan{wanted_end, shown_end};
}

}  // namespace platform::x11
