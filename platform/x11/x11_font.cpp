// Fonts: the font file registered for this process, and the layout's fonts for FLTK.

#include "platform/x11/x11_font.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <deque>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/form_rules.h"
#include "platform/linux/linux_surroundings.h"
#include "platform/owned.h"
#include "platform/posix/posix_file.h"

namespace platform {

namespace {

void destroy_font_set(FcFontSet* set) { FcFontSetDestroy(set); }
using ScopedFontSet = Owned<FcFontSet*, destroy_font_set>;

// The number of faces in a font file, 0 when it holds none or cannot be read.
int faces_in(const std::string& path) {
  const ScopedFontSet set(FcFontSetCreate());
  if (set.get() == nullptr) return 0;
  const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
  if (!FcFileScan(set.get(), nullptr, nullptr, nullptr, file, FcTrue)) return 0;
  return set.get()->nfont;
}

}  // namespace

// An application font: fontconfig offers it to this process (and so to Xft) alone, until
// the process ends.
int AddFontResourceA(const std::string& path) {
  const std::optional<std::string> found = linux_desktop::system_path(path);
  // fontconfig opens what it is given and waits on a FIFO: it gets only a regular file.
  if (!found || !posix::is_readable_regular_file(*found)) return 0;
  const std::string& file = *found;
  const int faces = faces_in(file);
  if (faces == 0) return 0;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()))) return 0;
  return faces;
}

namespace x11 {

ScreenFont screen_font(const Font& font, float twips_per_pixel_y) {
  ScreenFont out;
  const double pixels = points_to_pixels(font.size_pt, twips_per_pixel_y);
  out.size = static_cast<Fl_Fontsize>(std::lround(pixels > 1 ? pixels : 1));
  const bool bold = font.weight >= 600;
  if (font.face.empty()) {
    out.face = bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
    return out;
  }
  // FLTK's Xft names: a first character for the style, then the family.
  const std::string name = std::string(bold ? "B" : " ") + std::string(font.face);
  static std::deque<std::string> names;  // FLTK keeps the pointers
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      out.face = static_cast<Fl_Font>(FL_FREE_FONT + i);
      return out;
    }
  }
  names.push_back(name);
  out.face = static_cast<Fl_Font>(FL_FREE_FONT + names.size() - 1);
  Fl::set_font(out.face, names.back().c_str());
  return out;
}

}  // namespace x11

}  // namespace platform
