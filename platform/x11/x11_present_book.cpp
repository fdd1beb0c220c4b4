#include "platform/x11/x11_present_book.h"

#include <algorithm>
#include <utility>

#include "platform/types.h"

namespace platform::x11 {

namespace {

std::uint8_t tenth_of(std::uint32_t tick) { return static_cast<std::uint8_t>(tick / 100 % 10); }

}  // namespace

std::optional<std::size_t> PresentBook::take_slot(std::size_t box, std::uint32_t tick) {
  std::optional<std::size_t> slot;
  const auto last = std::find_if(queued_.rbegin(), queued_.rend(),
                                 [&](const Queued& q) { return boxes_[q.slot] == box && q.tick == tick; });
  if (last != queued_.rend()) {
    const bool only_this_tick = std::none_of(queued_.begin(), queued_.end(),
                                             [&](const Queued& q) { return q.slot == last->slot && q.tick != tick; });
    if (only_this_tick) slot = last->slot;
  }
  if (!slot) slot = likest_free(box, tick);
  if (!slot) {
    if (static_cast<std::size_t>(std::count(boxes_.begin(), boxes_.end(), box)) == most_slots_) return std::nullopt;
    slot = presents_.size();
    presents_.push_back(0);
    ticks_.push_back(tick);
    boxes_.push_back(box);
  }
  ++presents_[*slot];
  ticks_[*slot] = tick;
  return slot;
}

// The read-outs' fast digit is the tick counter's tenth of a second: of the pixmaps given
// back, one last drawn for a tick with the same tenth, and of those the latest (whose seconds
// are nearest), holds the picture that takes the fewest characters drawn again.
std::optional<std::size_t> PresentBook::likest_free(std::size_t box, std::uint32_t tick) const {
  const std::uint8_t tenth = tenth_of(tick);
  std::optional<std::size_t> any;
  std::optional<std::size_t> like;
  std::uint32_t nearest = 0;
  for (std::size_t i = 0; i < presents_.size(); ++i) {
    if (presents_[i] != 0 || boxes_[i] != box) continue;
    if (!any) any = i;
    const std::uint32_t since = tick - ticks_[i];
    if (tenth_of(ticks_[i]) == tenth && (!like || since < nearest)) {
      like = i;
      nearest = since;
    }
  }
  return like ? like : any;
}

std::uint64_t PresentBook::msc_for(std::uint32_t tick, std::uint64_t from_clock) const {
  for (auto q = queued_.rbegin(); q != queued_.rend(); ++q) {
    if (q->tick == tick) return q->msc;
  }
  std::uint64_t msc = from_clock;
  for (const Queued& q : queued_) {
    if (ticks_after(tick, q.tick) > 0) msc = std::max(msc, q.msc);
  }
  return msc;
}

void PresentBook::queued(std::uint32_t serial, std::size_t slot, std::uint32_t tick, std::uint64_t msc, bool reports) {
  queued_.push_back({serial, slot, tick, msc, reports});
}

void PresentBook::reported(const PresentReport& report) {
  const auto it =
      std::find_if(queued_.begin(), queued_.end(), [&](const Queued& q) { return q.serial == report.serial; });
  if (it == queued_.end()) return;
  // The server takes a window's presents in the order made, each at its refresh or, late, at
  // once: those made before a present shown at a refresh, for that refresh or earlier, are
  // copied by then, or are copied before the server reads anything the program sends after
  // the report.
  const auto at = static_cast<std::size_t>(it - queued_.begin());
  std::vector<Queued> left;
  for (std::size_t i = 0; i < queued_.size(); ++i) {
    const Queued& q = queued_[i];
    if (i == at || (report.shown && i < at && q.msc <= report.msc)) {
      --presents_[q.slot];
    } else {
      left.push_back(q);
    }
  }
  queued_ = std::move(left);
}

void PresentBook::drop_after(std::uint32_t tick) {
  for (Queued& q : queued_) q.stale = q.stale || ticks_after(q.tick, tick) > 0;
}

bool PresentBook::any_stale() const {
  return std::any_of(queued_.begin(), queued_.end(), [](const Queued& q) { return q.stale; });
}

std::vector<PresentBook::Queued> PresentBook::take_stale() {
  std::vector<Queued> stale;
  for (Queued& q : queued_) {
    if (!q.stale) continue;
    q.stale = false;
    stale.push_back(q);
  }
  return stale;
}

void PresentBook::clear() {
  queued_.clear();
  std::fill(presents_.begin(), presents_.end(), 0);
}

void PresentBook::forget_stale() {
  for (Queued& q : queued_) q.stale = false;
}

}  // namespace platform::x11
