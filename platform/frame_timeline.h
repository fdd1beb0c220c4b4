#pragma once

// Frames drawn ahead, in the order of their ticks (tick-count readings, ordered across the
// counter's wrap): each frame is what shows from its tick until the next frame's. The
// screen's frames and the elapsed times that they show are kept by the same rules, so that
// what the check compares is what the screen shows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

template <typename Shows>
class FrameTimeline {
 public:
  struct Frame {
    std::uint32_t tick = 0;
    Shows shows{};
  };
  using iterator = typename std::vector<Frame>::iterator;
  using const_iterator = typename std::vector<Frame>::const_iterator;

  // room: the most frames held at once; past it the earliest gives way.
  explicit FrameTimeline(std::size_t room = std::numeric_limits<std::size_t>::max()) : room_(room) {}

  // A frame shown from `tick` on, in its place; one for the same tick is replaced. Null when
  // the timeline is full and the frame would come before every frame in it.
  Shows* put(std::uint32_t tick, Shows shows) {
    auto at = first_not_before(tick);
    if (at != frames_.end() && at->tick == tick) {
      at->shows = std::move(shows);
      return &at->shows;
    }
    if (frames_.size() >= room_) {
      if (at == frames_.begin()) return nullptr;
      const auto index = at - frames_.begin() - 1;
      frames_.erase(frames_.begin());
      at = frames_.begin() + index;
    }
    return &frames_.insert(at, Frame{tick, std::move(shows)})->shows;
  }

  // The frame for exactly this tick, if any.
  Shows* find(std::uint32_t tick) {
    const auto at = first_not_before(tick);
    return at != frames_.end() && at->tick == tick ? &at->shows : nullptr;
  }

  // The frame that shows at `tick`: the latest whose tick is not after it; null before the
  // first frame.
  const Frame* shown_at(std::uint32_t tick) const {
    const auto after = first_after(tick);
    return after == frames_.begin() ? nullptr : &*std::prev(after);
  }

  // Every frame whose tick is not after `through` removed; the latest of them returned.
  std::optional<Frame> take_through(std::uint32_t through) {
    const auto after = first_after(through);
    if (after == frames_.begin()) return std::nullopt;
    std::optional<Frame> latest = std::move(*std::prev(after));
    frames_.erase(frames_.begin(), after);
    return latest;
  }

  // Every frame whose tick is after `tick` forgotten.
  void drop_after(std::uint32_t tick) { frames_.erase(first_after(tick), frames_.end()); }

  // Of the frames whose ticks have come by `now`, only the latest can still be seen.
  void drop_superseded(std::uint32_t now) {
    const auto after = first_after(now);
    if (after - frames_.begin() > 1) frames_.erase(frames_.begin(), std::prev(after));
  }

  void clear() { frames_.clear(); }
  bool empty() const { return frames_.empty(); }
  std::size_t size() const { return frames_.size(); }
  // In tick order; a frame's tick is not to be changed.
  iterator begin() { return frames_.begin(); }
  iterator end() { return frames_.end(); }
  const_iterator begin() const { return frames_.begin(); }
  const_iterator end() const { return frames_.end(); }

 private:
  iterator first_not_before(std::uint32_t tick) {
    return std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return !tick_later(tick, f.tick); });
  }
  iterator first_after(std::uint32_t tick) {
    return std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return tick_later(f.tick, tick); });
  }
  const_iterator first_after(std::uint32_t tick) const {
    return std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return tick_later(f.tick, tick); });
  }

  std::vector<Frame> frames_;
  std::size_t room_;
};

}  // namespace platform
