#include "ui/readout_drawing.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "timing/elapsed_format.h"
#include "ui/readouts.h"

namespace tavrelon::ui {

namespace {

// The clock text of a coming moment, formatted once for each second of a batch.
class ClockAhead {
 public:
  explicit ClockAhead(std::uint32_t now) : now_(now), wall_ms_(platform::wall_clock_milliseconds()) {}
  const std::string& at(std::uint32_t tick) {
    const std::int64_t ms = wall_ms_ + platform::ticks_after(tick, now_);
    const std::int64_t second = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (second != second_) {
      text_ = platform::time_of_day_text_at(second);
      second_ = second;
    }
    return text_;
  }

 private:
  std::uint32_t now_;
  std::int64_t wall_ms_;
  std::optional<std::int64_t> second_;
  std::string text_;
};

// One frame: the read-outs as the display tick at `tick` draws them. The check takes the
// elapsed time of the frame shown from the same tick and timing, when its tick comes.
void draw_frame(Fshutdown& f, timing::TimingState& state, std::uint32_t tick, const std::string& clock_text) {
  const timing::ElapsedText text =
      timing::FormatElapsed(timing::ElapsedShownAt(state, tick), static_cast<std::int32_t>(tick));
  f.window.draw_frame(tick, [&] { DrawTip(f.elapsed_readout, f.clock_readout, text.readout, clock_text); });
}

void draw_frames(Fshutdown& f, timing::TimingState& state, const timing::TickRun& ticks, std::uint32_t now) {
  ClockAhead clock(now);
  for (int i = 0; i < ticks.count; ++i) {
    const std::uint32_t tick = timing::TickOf(ticks, i);
    draw_frame(f, state, tick, clock.at(tick));
  }
}

}  // namespace

void DrawReadoutsNow(Fshutdown& f, timing::TimingState& state, std::uint32_t now) {
  const std::int32_t elapsed = timing::ElapsedAt(state, now);
  // The fast digit follows the counter itself, at the same reading.
  timing::ElapsedText text = timing::FormatElapsed(elapsed, static_cast<std::int32_t>(now));
  if (text.hms) {
    state.ElapsedHms = std::move(*text.hms);
    state.ElapsedSeconds = text.seconds;
  }
  // One reading of the clock, so that the text measured is the text drawn.
  DrawTip(f.elapsed_readout, f.clock_readout, text.readout, platform::time_of_day_text());
  state.DrawnAt = now;
  state.Drawn = true;
  // Set only where it changes: a timer kept on the grid by its own repeat costs nothing more.
  const std::int32_t interval = timing::DisplayTimerInterval(now);
  if (f.display_timer.interval() != interval) f.display_timer.set_interval(interval);
}

void DrawReadoutsAhead(Fshutdown& f, timing::TimingState& state, std::uint32_t now, int frames_ahead) {
  TakeShownElapsed(state, now);
  const timing::Batch batch = timing::NextBatch(state.Ahead, now, frames_ahead);
  if (batch.fresh) f.window.drop_frames_after(now);
  draw_frames(f, state, batch.ticks, now);
  // The frame of this very tick is on screen already.
  TakeShownElapsed(state, now);
  state.Ahead = batch.after;
  f.display_timer.set_interval(batch.interval_ms);
}

void StopDrawingAhead(Fshutdown& f, timing::TimingState& state, std::uint32_t now) {
  TakeShownElapsed(state, now);
  f.window.drop_frames_after(now);
  state.Ahead = {};
}

void RedrawPendingFrames(Fshutdown& f, timing::TimingState& state, std::uint32_t now) {
  if (state.Ahead.drawing) draw_frames(f, state, timing::PendingTicks(state.Ahead, now), now);
}

void TakeShownElapsed(timing::TimingState& state, std::uint32_t through) {
  timing::FramesAhead& ahead = state.Ahead;
  const std::optional<std::uint32_t> shown = timing::UntakenShownAt(ahead, through);
  if (!shown) return;
  // A frame whose text failed shows the one before it, as a tick drawn at once keeps it.
  for (std::optional<std::uint32_t> tick = shown; tick; tick = timing::UntakenBefore(ahead, *tick)) {
    timing::ElapsedText text = timing::FormatElapsed(timing::ElapsedAt(state, *tick), static_cast<std::int32_t>(*tick));
    if (text.hms) {
      state.ElapsedHms = std::move(*text.hms);
      state.ElapsedSeconds = text.seconds;
      break;
    }
  }
  ahead.taken_tick = *shown;
  ahead.untaken_tick = timing::GridTickAfter(*shown);
}

void FreezeReadouts(Fshutdown& f, timing::TimingState& state, std::uint32_t through) {
  timing::FramesAhead& ahead = state.Ahead;
  if (!ahead.drawing) return;
  TakeShownElapsed(state, through);
  // The frame whose elapsed time the check compared stays: the latest taken, which the display
  // tick that drew it at this very moment may have taken after `through`.
  const std::uint32_t compared = ahead.taken_tick;
  f.window.freeze_frames_after(compared);
  // Nothing is queued after it any more, so a new start of timing has nothing to draw again.
  ahead.last_tick = compared;
}

}  // namespace tavrelon::ui
