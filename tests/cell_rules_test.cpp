/*
 * Checks the rules for redrawing a line of text cell by cell: which characters may be copied as
 * cells, which columns to copy or clear when a line changes, and how many leading characters two
 * texts share. The helpers line and ends_of build the inputs, and each table case is compared with
 * results worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/x11_cell_rules.h"

namespace tavrelon::testing {
namespace {

using platform::x11::CellChanges;
using platform::x11::ColumnSpan;
using platform::x11::PlacedCell;

// Ink must begin at or after 0 and end at or before the advance: left 3 and width 8 end at 11,
// past an advance of 10. Without ink the left edge does not matter, so {-3, 0, 5} fits.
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
  // Each cell starts where the one before ends, so changing one width shifts all cells after it.
  std::vector<PlacedCell> out;
  for (const auto& [cell, width] : cells) {
    out.push_back({cell, left, width});
    left += width;
  }
  return out;
}

TEST(CellRules, OnlyTheCharactersThatChangedAreCopiedAndWhatTheLineNoLongerCoversIsCleared) {
  // From left 4, the cells start at 4, 13, 22 and 26, and the line ends at 35. Narrowing the
  // second from 9 to 5 ends the line at 31, so columns 31 to 35 are cleared and the shifted cells
  // are copied again, although their ids are the same.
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
  // Characters known to be the same are not looked at again.
  CellChanges after_prefix;
  // The last argument says that the first three cells are known to match, so the comparison starts
  // at index 3.
  platform::x11::cell_changes(shown, line({{0, 9}, {1, 9}, {2, 4}, {4, 9}}), after_prefix, 3);
  EXPECT_EQ(after_prefix.copies, (std::vector<std::size_t>{3}));
  CellChanges first;
  // With nothing shown before, every cell is copied and no old column is left to clear.
  platform::x11::cell_changes({}, line({{0, 9}, {1, 9}}), first);
  EXPECT_EQ(first.copies, (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(first.cleared);
}

// Where each character of a text ends, split as the font's drawing splits it.
std::vector<std::uint32_t> ends_of(std::vector<std::string_view> characters) {
  std::vector<std::uint32_t> ends;
  std::uint32_t end = 0;
  // Ends are running byte offsets, not character counts: pieces of 1, 1 and 3 bytes give 1, 2 and
  // 5.
  for (const std::string_view c : characters) ends.push_back(end += static_cast<std::uint32_t>(c.size()));
  return ends;
}

TEST(CellRules, ACharacterKeepsItsCellOnlyWhereTheBytesThatDecideItsSplitAreShared) {
  // A one-byte ASCII character is kept right up to the first difference, as the "." before the
  // changed tenths shows. A character of several bytes is kept only if the byte after it is shared
  // too, or both texts end there: followed by "1" against "2" it counts 0, but with the "1" shared
  // as well, both count and the result is 2.
  const struct {
    const char* what;
    std::vector<std::string_view> text;
    std::string_view other;
    std::size_t shared;
  } cases[] = {
      {"the tenths changed", {"0", "0", ":", "0", "3", ".", "4"}, "00:03.5", 6},
      {"the same", {"1", "2", "\xE6\x99\x82"}, "12\xE6\x99\x82", 3},
      {"longer", {"a", "b"}, "abc", 2},
      {"shorter", {"a", "b", "c"}, "ab", 2},
      {"nothing shared", {"a"}, "b", 0},
      {"from nothing", {}, "ab", 0},
      {"to nothing", {"a"}, "", 0},
      // A character of several bytes followed by a changed one: its bytes alone do not say
      // how the other text splits there.
      {"several bytes, then a change",
       {"\xE6\x99\x82", "1"},
       "\xE6\x99\x82"
       "2",
       0},
      {"a stray byte before a change", {"\xE6", "A"}, "\xE6\x99\x82", 0},
      {"several bytes, four shared",
       {"\xE6\x99\x82", "1", "2"},
       "\xE6\x99\x82"
       "13",
       2},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const std::string_view part : c.text) text += part;
    EXPECT_EQ(platform::x11::shared_characters(text, ends_of(c.text), c.other), c.shared) << c.what;
  }
}

}  // namespace
}  // namespace tavrelon::testing
