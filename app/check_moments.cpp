#include "app/check_moments.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/handlers.h"
#include "platform/backend.h"
#include "shutdown/request.h"
#include "timing/elapsed_format.h"
#include "ui/readout_drawing.h"

namespace tavrelon::app {

namespace {

using platform::ticks_after;

shutdown::Mode WatchedMode(const ui::Fshutdown& f) { return shutdown::ModeOf(f.mode_pointer.top()); }

// What the check at `moment` sees of the frames drawn ahead: the one shown just before it, as
// the 800 ms timer's check sees the frame before its own moment's.
shutdown::CheckSight SightOfFrames(timing::TimingState& timing, const shutdown::CheckPlan& plan, std::uint32_t moment) {
  ui::TakeShownElapsed(timing, moment - 1);
  return {timing.ElapsedHms, timing.ElapsedSeconds, shutdown::WallSecondAt(plan, moment), moment};
}

// Where the process has been stopped since the latest wake-up (a wake-up a tick or more late),
// the earliest moment that the stop is known to hold: the display's or the check's missed
// wake-up.
std::optional<std::uint32_t> StoppedFrom(const Model& m, std::uint32_t now) {
  std::optional<std::uint32_t> from;
  if (timing::DisplayOverdue(m.timing, now)) from = m.timing.Ahead.wake_tick;
  const std::optional<std::uint32_t>& woken_for = m.plan.woken_for;
  if (woken_for && ticks_after(now, *woken_for) >= timing::kDisplayTickMs &&
      (!from || ticks_after(*from, *woken_for) > 0)) {
    from = woken_for;
  }
  return from;
}

}  // namespace

void StopAndRequestShutdown(ui::Fshutdown& f, Model& m, std::uint32_t shown_through) {
  f.display_timer.set_enabled(false);
  f.check_timer.set_enabled(false);
  m.plan.on = false;  // nothing sets the check timer again
  ui::FreezeReadouts(f, m.timing, shown_through);
  shutdown::EnableShutdownPrivilege();
  if (const std::optional<std::string> refused = shutdown::RequestShutdown()) ReportShutdownFailure(f, *refused);
}

void DrawDisplay(ui::Fshutdown& f, Model& m) {
  const std::uint32_t now = platform::GetTickCount();
  const int frames_ahead = f.window.frames_ahead();
  if (frames_ahead > 0) {
    ui::DrawReadoutsAhead(f, m.timing, now, frames_ahead);
    return;
  }
  if (m.timing.Ahead.drawing) ui::StopDrawingAhead(f, m.timing, now);
  ui::DrawReadoutsNow(f, m.timing, now);
}

bool CheckNow(ui::Fshutdown& f, Model& m) {
  // At a moment that both timers share, the check runs before the display tick: what the
  // screen shows to the check is the frame before this very tick's.
  std::uint32_t now = platform::GetTickCount();
  std::uint32_t seen_through = now - 1;
  if (timing::DisplayOverdue(m.timing, now)) {
    // After a stall the display timer, as late as this check, has yet to come (and the frames
    // drawn ahead have run out): it draws first, so that the check sees what the 100 ms tick
    // shows now rather than what it showed before the stall.
    DrawDisplay(f, m);
    now = platform::GetTickCount();
    seen_through = now;
  }
  ui::TakeShownElapsed(m.timing, seen_through);
  const std::string target = f.target_box.text();
  const shutdown::CheckSight sight{m.timing.ElapsedHms, m.timing.ElapsedSeconds, platform::wall_clock_second(), now};
  if (!shutdown::CheckReaches(target, WatchedMode(f), m.check, sight, timing::HmsOf, platform::time_of_day_text_at)) {
    return false;
  }
  StopAndRequestShutdown(f, m, seen_through);
  return true;
}

bool CatchUpChecks(ui::Fshutdown& f, Model& m, std::uint32_t now) {
  shutdown::CheckPlan& plan = m.plan;
  // When a stop began is not known, only that it held the wake-up that it made late: the
  // moments before that are taken as passed in their time, had one of them reached the target,
  // the program would have woken for it.
  const std::optional<std::uint32_t> stopped_from = StoppedFrom(m, now);
  const std::optional<std::uint32_t> reached = shutdown::RunChecks(
      plan, m.check, stopped_from ? *stopped_from - 1 : now,
      [&](std::uint32_t moment) { return SightOfFrames(m.timing, plan, moment); }, timing::HmsOf,
      platform::time_of_day_text_at);
  if (reached) {
    StopAndRequestShutdown(f, m, *reached - 1);
    return true;
  }
  if (!stopped_from || ticks_after(now, plan.due) < 0) return false;
  // Every moment that the stop held back: one check now, as the 800 ms timer fires once when
  // the process goes on, and counts its interval from then.
  plan.due = now + shutdown::kCheckIntervalMs;
  return CheckNow(f, m);
}

void PlanCheck(ui::Fshutdown& f, Model& m, std::uint32_t now) {
  shutdown::CheckPlan& plan = m.plan;
  plan.awake_at = now;
  plan.wall_ms = platform::wall_clock_milliseconds();
  plan.target = f.target_box.text();
  plan.mode = WatchedMode(f);
  // On copies: the frames to come are taken as their moments come.
  timing::TimingState frames = m.timing;
  shutdown::CheckPlan trial = plan;
  shutdown::CheckState seen = m.check;
  plan.woken_for = shutdown::RunChecks(
      trial, seen, m.timing.Ahead.last_tick, [&](std::uint32_t moment) { return SightOfFrames(frames, trial, moment); },
      timing::HmsOf, platform::time_of_day_text_at);
  plan.interval_changed = true;
  if (!plan.woken_for) {
    f.check_timer.set_enabled(false);
    return;
  }
  f.check_timer.set_interval(std::max(ticks_after(*plan.woken_for, now), 1));
  f.check_timer.set_enabled(true);
}

void StopPlanning(ui::Fshutdown& f, Model& m, std::uint32_t now) {
  m.plan.on = false;
  m.plan.woken_for.reset();
  f.check_timer.set_interval(std::max(ticks_after(m.plan.due, now), 1));
  f.check_timer.set_enabled(true);
}

void ChangeWatched(ui::Fshutdown& f, Model& m, const std::function<void()>& change) {
  if (m.plan.on) CatchUpChecks(f, m, platform::GetTickCount());
  change();
  if (m.plan.on) PlanCheck(f, m, platform::GetTickCount());
}

}  // namespace tavrelon::app
