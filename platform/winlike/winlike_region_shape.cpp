#include "platform/winlike/winlike_region_shape.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

namespace platform::winlike {

namespace {

using Span = std::pair<int, int>;  // left, right

// The inset from each side of the rows of an ellipse's upper half, top row first. The
// outline is walked from the middle of the left side to the top with the integer error of
// the midpoint method (doubled coordinates, so that even and odd sizes come out alike);
// a row's inset is the first column the outline reaches in it.
std::vector<int> corner_insets(int width, int height) {
  const std::int64_t a = width - 1;
  const std::int64_t b = height - 1;
  const std::int64_t odd = b & 1;
  const std::int64_t step_x = 8 * b * b;
  const std::int64_t step_y = 8 * a * a;
  std::int64_t dx = 4 * b * b * (1 - a);
  std::int64_t dy = 4 * a * a * (1 + odd);
  std::int64_t err = dx + dy + a * a * odd;
  std::vector<int> from_middle{0};  // index k: the k-th row above the middle
  int x = 0;
  while (x <= width / 2) {
    const std::int64_t twice = 2 * err;
    const bool up = twice <= dy;
    // Steps right when the error asks for it, and always when it does not step up, so
    // that the walk ends for every size.
    if (twice >= dx || !up) {
      ++x;
      dx += step_x;
      err += dx;
    }
    if (up) {
      dy += step_y;
      err += dy;
      from_middle.push_back(x);
    }
  }
  const int half = height / 2;
  std::vector<int> insets(static_cast<std::size_t>(half));
  for (int i = 0; i < half; ++i) {
    const std::size_t k = static_cast<std::size_t>(half - 1 - i + (height & 1));
    // A flat ellipse can end its walk below the top rows; they keep the deepest inset.
    insets[static_cast<std::size_t>(i)] = k < from_middle.size() ? from_middle[k] : from_middle.back();
  }
  return insets;
}

// Rebuilds a list of possibly overlapping rectangles in bands, merging equal neighbours.
Region normalised(const std::vector<Rect>& rects) {
  std::set<int> edges;
  for (const Rect& r : rects) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    edges.insert(r.top);
    edges.insert(r.bottom);
  }
  Region out;
  std::vector<Span> previous;
  std::size_t previous_start = 0;
  int previous_bottom = 0;
  for (auto it = edges.begin(); it != edges.end() && std::next(it) != edges.end(); ++it) {
    const int top = *it;
    const int bottom = *std::next(it);
    std::vector<Span> spans;
    for (const Rect& r : rects) {
      if (r.right > r.left && r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<Span> merged;
    for (const Span& s : spans) {
      if (!merged.empty() && s.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, s.second);
      } else {
        merged.push_back(s);
      }
    }
    if (merged.empty()) {
      previous.clear();
      continue;
    }
    if (merged == previous && previous_bottom == top) {
      for (std::size_t i = previous_start; i < out.size(); ++i) out[i].bottom = bottom;
    } else {
      previous_start = out.size();
      for (const Span& s : merged) out.push_back({s.first, top, s.second, bottom});
      previous = std::move(merged);
    }
    previous_bottom = bottom;
  }
  return out;
}

}  // namespace

Region rect_region(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return {};
  return {{left, top, right, bottom}};
}

Region round_rect_region(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  --right;
  --bottom;
  if (right <= left || bottom <= top) return {};
  const int width = std::min(right - left, std::abs(ellipse_width));
  const int height = std::min(bottom - top, std::abs(ellipse_height));
  if (width < 2 || height < 2) return rect_region(left, top, right, bottom);
  const std::vector<int> insets = corner_insets(width, height);
  std::vector<Rect> rows;
  for (int y = top; y < bottom; ++y) {
    const std::size_t from_edge = static_cast<std::size_t>(std::min(y - top, bottom - 1 - y));
    const int inset = from_edge < insets.size() ? insets[from_edge] : 0;
    rows.push_back({left + inset, y, right - inset, y + 1});
  }
  return normalised(rows);
}

Region region_union(const Region& first, const Region& second) {
  std::vector<Rect> all = first;
  all.insert(all.end(), second.begin(), second.end());
  return normalised(all);
}

Region region_outside(const Region& region, int width, int height) {
  std::vector<int> breaks{0, height};
  for (const Rect& r : region) {
    breaks.push_back(std::clamp(r.top, 0, height));
    breaks.push_back(std::clamp(r.bottom, 0, height));
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  std::vector<Rect> gaps;
  std::vector<Rect> spans;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const int top = breaks[i];
    const int bottom = breaks[i + 1];
    spans.clear();
    for (const Rect& r : region) {
      if (r.top <= top && r.bottom >= bottom) spans.push_back(r);
    }
    std::sort(spans.begin(), spans.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
    int x = 0;
    for (const Rect& r : spans) {
      if (r.left > x) gaps.push_back({x, top, std::min(r.left, width), bottom});
      x = std::max(x, r.right);
      if (x >= width) break;
    }
    if (x < width) gaps.push_back({x, top, width, bottom});
  }
  std::erase_if(gaps, [](const Rect& r) { return r.left >= r.right || r.top >= r.bottom; });
  return normalised(gaps);
}

}  // namespace platform::winlike
