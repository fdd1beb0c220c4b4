/*
 * Reads from a TrueType file the few tables needed to measure text. The constructor finds them
 * through the table directory and fills two maps, character to glyph and glyph to advance. width()
 * decodes UTF-8 and sums what advance() looks up in those maps for each character.
 */
#include "platform/linux/tests/truetype.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::linux_desktop::testing {

namespace {

struct Bytes {
  std::vector<unsigned char> data;
  // Big-endian, as the format stores its numbers. A read past the end gives 0, so a short file
  // needs no checks at the callers.
  std::uint32_t u16(std::size_t at) const { return at + 2 <= data.size() ? data[at] << 8 | data[at + 1] : 0; }
  std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }
  // The offset of a table, 0 when the file has none of that tag.
  std::size_t table(std::string_view tag) const {
    for (std::uint32_t i = 0; i < u16(4); ++i) {
      // The directory follows a 12-byte header in records of 16 bytes: the tag comes first, the
      // table's offset at byte 8.
      const std::size_t record = 12 + 16 * i;
      if (record + 16 <= data.size() && std::string_view(reinterpret_cast<const char*>(&data[record]), 4) == tag) {
        return u32(record + 8);
      }
    }
    return 0;
  }
};

}  // namespace

TrueTypeFace::TrueTypeFace(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes f{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
  const std::size_t head = f.table("head");
  const std::size_t hhea = f.table("hhea");
  const std::size_t hmtx = f.table("hmtx");
  const std::size_t cmap = f.table("cmap");
  // Leaves both maps empty and the em at 1000, so advance() gives 0 and never divides by zero.
  if (head == 0 || hhea == 0 || hmtx == 0 || cmap == 0) return;
  units_per_em_ = static_cast<int>(f.u16(head + 18));
  const std::uint32_t metrics = f.u16(hhea + 34);
  for (std::uint32_t g = 0; g < metrics; ++g) advances_[static_cast<int>(g)] = static_cast<int>(f.u16(hmtx + 4 * g));
  // The Windows Unicode subtable, format 4: segments of characters.
  for (std::uint32_t i = 0; i < f.u16(cmap + 2); ++i) {
    const std::size_t record = cmap + 4 + 8 * i;
    if (f.u16(record) != 3 || f.u16(record + 2) != 1) continue;
    const std::size_t sub = cmap + f.u32(record + 4);
    if (f.u16(sub) != 4) continue;
    const std::uint32_t segments = f.u16(sub + 6) / 2;
    const std::size_t ends = sub + 14;
    // The 2 skips a padding word between the end codes and the start codes.
    const std::size_t starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments;
    const std::size_t ranges = deltas + 2 * segments;
    for (std::uint32_t s = 0; s < segments; ++s) {
      const std::uint32_t start = f.u16(starts + 2 * s);
      const std::uint32_t end = f.u16(ends + 2 * s);
      const std::uint32_t delta = f.u16(deltas + 2 * s);
      const std::uint32_t range = f.u16(ranges + 2 * s);
      // 0xFFFF is the end mark of the last segment, not a character.
      for (std::uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
        std::uint32_t glyph = 0;
        if (range == 0) {
          // The delta works modulo 65536: character 0x41 with delta 0xFFE3 gives 0x10024, kept as
          // glyph 0x24.
          glyph = (c + delta) & 0xFFFF;
        } else {
          // The range offset counts in bytes from its own place in the table, hence the sum starts
          // at this segment's entry.
          glyph = f.u16(ranges + 2 * s + range + 2 * (c - start));
          if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
        }
        if (glyph != 0) glyphs_[static_cast<char32_t>(c)] = static_cast<int>(glyph);
      }
    }
  }
}

int TrueTypeFace::advance(char32_t c, int em_pixels) const {
  const auto glyph = glyphs_.find(c);
  const int g = glyph == glyphs_.end() ? 0 : glyph->second;
  const auto a = advances_.find(g);
  // Glyphs past the listed metrics share the last listed advance, as in fonts of fixed width.
  const int units = a != advances_.end() ? a->second : (advances_.empty() ? 0 : advances_.rbegin()->second);
  // For example, 1229 units at 16 pixels with 2048 units per em are 9.6, rounded to 10.
  return static_cast<int>(std::lround(static_cast<double>(units) * em_pixels / units_per_em_));
}

int TrueTypeFace::width(std::string_view utf8, int em_pixels) const {
  int total = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte: for three bytes the mask is 0x0F, so E6 gives 6.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    total += advance(c, em_pixels);
    i += static_cast<std::size_t>(length);
  }
  return total;
}

}  // namespace platform::linux_desktop::testing
