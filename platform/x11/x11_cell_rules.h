#pragma once

// The rules by which a read-out is composed from character cells: one picture of each
// character, as wide as its advance, copied side by side. They hold only where no
// character's ink leaves its own cell; elsewhere the text is drawn whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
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
// end of the wanted one, to be cleared. The first `same` characters are known to be shown
// already. Into changes, whose room is used again.
struct CellChanges {
  std::vector<std::size_t> copies;
  std::optional<ColumnSpan> cleared;
};
void cell_changes(const std::vector<PlacedCell>& shown, const std::vector<PlacedCell>& wanted, CellChanges& changes,
                  std::size_t same = 0);

// How many of text's leading characters another text begins with too, split alike: those
// keep their measures, cells and places. ends: where each of text's characters ends, in
// bytes. A byte below 0x80 is a character of its own; a longer one is known only from up
// to four bytes from its start, so only that many shared bytes vouch for it.
std::size_t shared_characters(std::string_view text, const std::vector<std::uint32_t>& ends, std::string_view other);

}  // namespace platform::x11
