#include "timing/frames_ahead.h"

#include <algorithm>

#include "platform/types.h"

namespace tavrelon::timing {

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
    batch.ticks = {now, lead + 1};
  } else {
    // The same grid: from the tick after the last one queued.
    batch.ticks = {ahead.last_tick + kDisplayTickMs, std::max(ticks_after(reach, ahead.last_tick) / kDisplayTickMs, 0)};
  }
  const std::uint32_t last = batch.ticks.count > 0 ? TickOf(batch.ticks, batch.ticks.count - 1) : ahead.last_tick;
  // Awake again while the last frame is still to come, so that a late wake-up leaves no gap.
  batch.interval_ms = std::max(ticks_after(last - kDisplayTickMs, now), kDisplayTickMs);
  batch.after = {true, last, now + static_cast<std::uint32_t>(batch.interval_ms),
                 batch.fresh ? now : ahead.untaken_tick};
  return batch;
}

std::optional<std::uint32_t> UntakenShownAt(const FramesAhead& ahead, std::uint32_t through) {
  if (!ahead.drawing || ticks_after(ahead.untaken_tick, ahead.last_tick) > 0) return std::nullopt;
  const std::int32_t since = ticks_after(through, ahead.untaken_tick);
  if (since < 0) return std::nullopt;
  if (ticks_after(through, ahead.last_tick) >= 0) return ahead.last_tick;
  return ahead.untaken_tick + static_cast<std::uint32_t>(since / kDisplayTickMs * kDisplayTickMs);
}

TickRun PendingTicks(const FramesAhead& ahead, std::uint32_t now) {
  const std::int32_t ahead_by = ticks_after(ahead.last_tick, now);
  if (!ahead.drawing || ahead_by <= 0) return {};
  const int count = (ahead_by + kDisplayTickMs - 1) / kDisplayTickMs;
  return {ahead.last_tick - static_cast<std::uint32_t>((count - 1) * kDisplayTickMs), count};
}

}  // namespace tavrelon::timing
