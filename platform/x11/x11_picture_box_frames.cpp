// A picture box's part in frames drawn ahead: its picture composed into a frame's pixmap
// with the same pixels as its own image gets, and its image brought to a frame's for a
// repaint.

#include <FL/x.H>

#include <algorithm>

#include "platform/form_rules.h"
#include "platform/x11/x11_picture_box.h"
#include "platform/x11/x11_present.h"

namespace platform::x11 {

bool PictureBoxWidget::window_differs() const {
  return window_differs_until_ != 0 && monotonic_microseconds() < window_differs_until_;
}

void PictureBoxWidget::show_picture(const Picture& picture) {
  wanted_ = picture;
  quiet_ = true;
  paint_if_changed(this);
  quiet_ = false;
}

void PictureBoxWidget::compose(const std::optional<Picture>& had, const Picture& want, Fl_Offscreen target, int dx,
                               int dy) {
  if (had && *had == want) return;
  if (had && compose_from_cells(*had, want, target, dx, dy)) return;
  draw_whole(want, target, dx, dy);
}

// What turns had into want, where the cells' rules hold for both pictures: the characters of
// frame_line_ to copy and the columns to clear; nullptr where they do not hold.
const CellChanges* PictureBoxWidget::changes_between(const Picture& had, const Picture& want) {
  if (want.back != had.back || want.strokes.size() != 1 || had.strokes.size() != 1) return nullptr;
  const Stroke& wanted = want.strokes.front();
  if (wanted.rect != had.strokes.front().rect) return nullptr;
  measure_font();
  const Rect r = magnified(wanted.rect, scale_);
  use_cell_rows({want.back, r.top, r.bottom});
  const int limit = r.right - r.left;
  frame_had_.clear();
  frame_had_ends_.clear();
  if (!place(had.strokes.front().text, r.left, limit, frame_had_, frame_had_ends_)) return nullptr;
  const std::size_t kept = shared_characters(had.strokes.front().text, frame_had_ends_, wanted.text);
  frame_line_.assign(frame_had_.begin(), frame_had_.begin() + static_cast<std::ptrdiff_t>(kept));
  frame_line_ends_.assign(frame_had_ends_.begin(), frame_had_ends_.begin() + static_cast<std::ptrdiff_t>(kept));
  if (!place(wanted.text, r.left, limit, frame_line_, frame_line_ends_)) return nullptr;
  cell_changes(frame_had_, frame_line_, frame_changes_, kept);
  return &frame_changes_;
}

// Only the characters that differ from what the pixmap holds.
bool PictureBoxWidget::compose_from_cells(const Picture& had, const Picture& want, Fl_Offscreen target, int dx,
                                          int dy) {
  const CellChanges* const changes = changes_between(had, want);
  if (changes == nullptr) return false;
  if (!gc_) {
    XGCValues values{};
    values.graphics_exposures = False;
    gc_.reset(XCreateGC(fl_display, target, GCGraphicsExposures, &values));
  }
  for (const std::size_t i : changes->copies) copy_cell(frame_line_[i], target, dx, dy);
  if (changes->cleared) fill(*changes->cleared, target, dx, dy);
  return true;
}

ColumnSpan PictureBoxWidget::columns_changed(const Picture& before, const Picture& after) {
  if (before == after) return {0, 0};
  const CellChanges* const changes = changes_between(before, after);
  if (changes == nullptr) return {0, w()};
  ColumnSpan span{w(), 0};
  const auto take = [&](int left, int right) {
    span.left = std::min(span.left, left);
    span.right = std::max(span.right, right);
  };
  for (const std::size_t i : changes->copies) take(frame_line_[i].x, frame_line_[i].x + frame_line_[i].width);
  if (changes->cleared) take(changes->cleared->left, changes->cleared->right);
  span = inside(span.left, span.right);
  return span.left < span.right ? span : ColumnSpan{0, 0};
}

}  // namespace platform::x11
