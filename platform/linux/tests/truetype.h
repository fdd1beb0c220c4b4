#pragma once

// What the fit checks need of a TrueType file: the characters it maps and their advances.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform::linux_desktop::testing {

class TrueTypeFace {
 public:
  // Reads the file; a file it cannot read has no characters.
  explicit TrueTypeFace(const std::string& path);

  bool maps(char32_t c) const { return glyphs_.contains(c); }
  const std::map<char32_t, int>& characters() const { return glyphs_; }
  // The advance of a character at an em of that many pixels, rounded to whole pixels as
  // the rasteriser rounds each; a character the face lacks advances as its missing glyph.
  int advance(char32_t c, int em_pixels) const;
  // The sum of the advances of a UTF-8 text's characters.
  int width(std::string_view utf8, int em_pixels) const;

 private:
  int units_per_em_ = 1000;
  std::map<char32_t, int> glyphs_;  // character to glyph
  std::map<int, int> advances_;     // glyph to advance, in font units
};

}  // namespace platform::linux_desktop::testing
