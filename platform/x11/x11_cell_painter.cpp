/*
 * Turns one picture into another inside an offscreen, at offset dx, dy, drawing as little as the
 * two allow. Equal pictures cost nothing, a single changed text is patched cell by cell, and other
 * changes repaint the whole area. The comparison leaves its result in members that the painting
 * then reads.
 */
#include "platform/x11/x11_cell_painter.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/form_rules.h"
#include "platform/x11/x11_offscreen.h"

namespace platform::x11 {

// had must match what target holds at dx, dy, because a patch leaves the unlisted cells as they
// are; without it the whole picture is drawn.
void CellPainter::paint(const std::optional<Picture>& had, const Picture& want, Fl_Offscreen target, int dx, int dy) {
  if (had && *had == want) return;
  const CellChanges* const changes = had ? changes_between(*had, want) : nullptr;
  if (changes == nullptr) return draw_whole(want, target, dx, dy);
  // Copies are indexes into line_, so it must stay as changes_between left it.
  for (const std::size_t i : changes->copies) cells_.copy(line_[i], target, dx, dy);
  if (changes->cleared) cells_.fill(*changes->cleared, target, dx, dy);
}

void CellPainter::draw_whole(const Picture& picture, Fl_Offscreen target, int dx, int dy) {
  const int ascent = cells_.ascent();
  const int width = cells_.width();
  const int height = cells_.height();
  const ScreenFont& font = cells_.font();
  const Color fore = cells_.fore();
  draw_offscreen(target, [&] {
    fl_color(picture.back.r, picture.back.g, picture.back.b);
    fl_rectf(dx, dy, width, height);
    fl_font(font.face, font.size);
    fl_color(fore.r, fore.g, fore.b);
    for (const Stroke& stroke : picture.strokes) {
      const Rect r = magnified(stroke.rect, scale_);
      // Keeps strokes inside this picture's area: at width 100, one from -6 to 120 is clipped to 0
      // to 100, while its text still starts at dx - 6.
      const int left = std::max(r.left, 0);
      const int top = std::max(r.top, 0);
      const int right = std::min(r.right, width);
      const int bottom = std::min(r.bottom, height);
      if (left >= right || top >= bottom) continue;
      // Left and top aligned: the baseline lies the font's ascent below the rectangle's top.
      fl_push_clip(dx + left, dy + top, right - left, bottom - top);
      fl_draw(stroke.text.c_str(), static_cast<int>(stroke.text.size()), dx + r.left, dy + r.top + ascent);
      fl_pop_clip();
    }
  });
}

// Null means no patch is possible; otherwise the result points to changes_, which the next call
// overwrites.
const CellChanges* CellPainter::changes_between(const Picture& had, const Picture& want) {
  if (want.back != had.back || want.strokes.size() != 1 || had.strokes.size() != 1) return nullptr;
  const Stroke& wanted = want.strokes.front();
  if (wanted.rect != had.strokes.front().rect) return nullptr;
  const Rect r = magnified(wanted.rect, scale_);
  cells_.use_rows({want.back, r.top, r.bottom});
  const int limit = r.right - r.left;
  had_.clear();
  had_ends_.clear();
  if (!cells_.place(had.strokes.front().text, r.left, limit, had_, had_ends_)) return nullptr;
  const std::size_t kept = shared_characters(had.strokes.front().text, had_ends_, wanted.text);
  // The shared leading characters keep their cells, and place gets them as the line's beginning.
  line_.assign(had_.begin(), had_.begin() + static_cast<std::ptrdiff_t>(kept));
  line_ends_.assign(had_ends_.begin(), had_ends_.begin() + static_cast<std::ptrdiff_t>(kept));
  if (!cells_.place(wanted.text, r.left, limit, line_, line_ends_)) return nullptr;
  cell_changes(had_, line_, changes_, kept);
  return &changes_;
}

}  // namespace platform::x11
