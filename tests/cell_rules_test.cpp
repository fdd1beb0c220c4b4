#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/cell_rules.h"

namespace tavrelon::testing {
namespace {

using platform::x11::CellChanges;
using platform::x11::ColumnSpan;
using platform::x11::PlacedCell;

TEST(CellRules, OnlyACharacterWhoseInkStaysWithinItsAdvanceIsCopiedAsACell) {
  const struct {
    int ink_left;
    int ink_width;
    int advance;
    bool fits;
  } cases[] = {
      {0, 10, 10, true},  {2, 6, 10, true},  {0, 0, 0, true},    {-3, 0, 5, true},  // a space has no ink
      {-1, 8, 10, false}, {3, 8, 10, false}, {0, 11, 10, false}, {0, 1, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::x11::ink_within_advance(c.ink_left, c.ink_width, c.advance), c.fits)
        << c.ink_left << " " << c.ink_width << " " << c.advance;
  }
}

// A line of cells from the left edge: cell ids and widths.
std::vector<PlacedCell> line(std::vector<std::pair<std::uint32_t, int>> cells, int left = 4) {
  std::vector<PlacedCell> out;
  for (const auto& [cell, width] : cells) {
    out.push_back({cell, left, width});
    left += width;
  }
  return out;
}

TEST(CellRules, OnlyTheCharactersThatChangedAreCopiedAndWhatTheLineNoLongerCoversIsCleared) {
  const auto shown = line({{0, 9}, {1, 9}, {2, 4}, {3, 9}});
  const struct {
    const char* what;
    std::vector<PlacedCell> wanted;
    std::vector<std::size_t> copies;
    std::optional<ColumnSpan> cleared;
  } cases[] = {
      {"the same", shown, {}, std::nullopt},
      {"the last changed", line({{0, 9}, {1, 9}, {2, 4}, {4, 9}}), {3}, std::nullopt},
      {"a narrower one moves the rest", line({{0, 9}, {5, 5}, {2, 4}, {3, 9}}), {1, 2, 3}, ColumnSpan{31, 35}},
      {"one more", line({{0, 9}, {1, 9}, {2, 4}, {3, 9}, {3, 9}}), {4}, std::nullopt},
      {"one fewer", line({{0, 9}, {1, 9}, {2, 4}}), {}, ColumnSpan{26, 35}},
      {"none", {}, {}, ColumnSpan{4, 35}},
  };
  for (const auto& c : cases) {
    CellChanges changes{{9}, ColumnSpan{0, 1}};  // what an earlier change left is replaced
    platform::x11::cell_changes(shown, c.wanted, changes);
    EXPECT_EQ(changes.copies, c.copies) << c.what;
    EXPECT_EQ(changes.cleared, c.cleared) << c.what;
  }
  CellChanges first;
  platform::x11::cell_changes({}, line({{0, 9}, {1, 9}}), first);
  EXPECT_EQ(first.copies, (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(first.cleared);
}

}  // namespace
}  // namespace tavrelon::testing
