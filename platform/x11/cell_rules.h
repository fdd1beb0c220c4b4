#pragma once

// The rules by which a read-out is composed from character cells: one picture of each
// character, as wide as its advance, copied side by side. They hold only where no
// character's ink leaves its own cell; elsewhere the text is drawn whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::x11 {

// A character's ink, from its origin, against its advance: a copy of its cell shows it
// whole and covers nothing of its neighbours only when the ink lies within the advance.
bool ink_within_advance(int ink_left, int ink_width, int advance);

// A character as placed in a line: which cell, from which column, how wide.
struct PlacedCell {
  std::uint32_t cell;
  int x;
  int width;
  friend bool operator==(const PlacedCell&, const PlacedCell&) = default;
};

// Columns [left, right).
struct ColumnSpan {
  int left;
  int right;
  friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// What turns the line shown into the line wanted: the wanted characters to copy (those not
// already shown in the same place) and the columns that the shown line covered beyond the
// end of the wanted one, to be cleared. Into changes, whose room is used again.
struct CellChanges {
  std::vector<std::size_t> copies;
  std::optional<ColumnSpan> cleared;
};
void cell_changes(const std::vector<PlacedCell>& shown, const std::vector<PlacedCell>& wanted, CellChanges& changes);

}  // namespace platform::x11
