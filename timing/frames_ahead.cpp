#include "timing/frames_ahead.h"

#include <algorithm>

#include "platform/types.h"

namespace tavrelon::timing {

using platform::tick_later;
using platform::ticks_after;

bool Stalled(const FramesAhead& ahead, std::uint32_t now) {
  return ahead.drawing && ticks_after(now, ahead.wake_tick) >= kDisplayTickMs;
}

Batch NextBatch(const FramesAhead& ahead, std::uint32_t now, int frames_ahead) {
  const int lead = std::clamp(frames_ahead, 1, kMostFramesAhead);
  const std::uint32_t reach = now + static_cast<std::uint32_t>(lead * kDisplayTickMs);
  Batch batch;
  batch.fresh = !ahead.drawing || Stalled(ahead, now);
  if (batch.fresh) {
    // The frame of now, on the grid or off it, then the grid's ticks through reach.
    batch.ticks = {now, GridTicksBetween(now, reach) + 1};
  } else {
    // From the tick after the last one queued.
    const int count = GridTicksBetween(ahead.last_tick, reach);
    batch.ticks = {GridTickAfter(ahead.last_tick), count};
  }
  const std::uint32_t last = batch.ticks.count > 0 ? TickOf(batch.ticks, batch.ticks.count - 1) : ahead.last_tick;
  // Awake again at the tick before the last frame, so that a late wake-up leaves no gap.
  const std::uint32_t before_last = GridTickNotAfter(last - 1);
  batch.interval_ms = std::max(ticks_after(before_last, now), kDisplayTickMs);
  // Until a frame of its own is taken, what the check compared stays the frame before the
  // first: an earlier batch's, or none drawn ahead.
  batch.after = {true, last, now + static_cast<std::uint32_t>(batch.interval_ms),
                 batch.fresh ? now : ahead.untaken_tick, ahead.drawing ? ahead.taken_tick : now - 1};
  return batch;
}

std::optional<std::uint32_t> UntakenShownAt(const FramesAhead& ahead, std::uint32_t through) {
  if (!ahead.drawing || tick_later(ahead.untaken_tick, ahead.last_tick)) return std::nullopt;
  if (tick_later(ahead.untaken_tick, through)) return std::nullopt;
  if (!tick_later(ahead.last_tick, through)) return ahead.last_tick;
  const std::uint32_t grid = GridTickNotAfter(through);
  return tick_later(grid, ahead.untaken_tick) ? grid : ahead.untaken_tick;
}

std::optional<std::uint32_t> UntakenBefore(const FramesAhead& ahead, std::uint32_t tick) {
  if (!tick_later(tick, ahead.untaken_tick)) return std::nullopt;
  const std::uint32_t grid = GridTickNotAfter(tick - 1);
  return tick_later(grid, ahead.untaken_tick) ? grid : ahead.untaken_tick;
}

TickRun PendingTicks(const FramesAhead& ahead, std::uint32_t now) {
  if (!ahead.drawing) return {};
  return {GridTickAfter(now), GridTicksBetween(now, ahead.last_tick)};
}

}  // namespace tavrelon::timing
