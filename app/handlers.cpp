#include "app/handlers.h"

#include "app/check_moments.h"

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/forms.h"
#include "shutdown/trigger.h"
#include "timing/timing_state.h"
#include "ui/readout_drawing.h"

namespace tavrelon::app {

void DisplayTick(ui::Fshutdown& f, Model& m) {
  platform::follow_time_zone();
  const std::uint32_t now = platform::GetTickCount();
  if (m.plan.on && CatchUpChecks(f, m, now)) return;
  const bool planned = m.plan_checks && f.window.frames_ahead() > 0;
  if (m.plan.on && !planned) StopPlanning(f, m, now);
  DrawDisplay(f, m);
  if (!planned) return;
  m.plan.on = true;
  PlanCheck(f, m, platform::GetTickCount());
}

void ClockChanged(ui::Fshutdown& f, Model& m) {
  // The moments before the change saw the clock as it was; the frames to come show the new one.
  ChangeWatched(f, m, [&f, &m] { ui::RedrawPendingFrames(f, m.timing, platform::GetTickCount()); });
}

void ShutdownCheck(ui::Fshutdown& f, Model& m) {
  platform::follow_time_zone();
  const std::uint32_t now = platform::GetTickCount();
  if (m.plan.on) {
    if (!CatchUpChecks(f, m, now)) PlanCheck(f, m, platform::GetTickCount());
    return;
  }
  if (m.plan.interval_changed) {
    f.check_timer.set_interval(static_cast<int>(shutdown::kCheckIntervalMs));
    m.plan.interval_changed = false;
  }
  // Kept for a change to planned checks, which go on in the same phase.
  m.plan.due = now + shutdown::kCheckIntervalMs;
  CheckNow(f, m);
}

void ShutdownSequence(ui::Fshutdown& f, Model& m) { StopAndRequestShutdown(f, m, platform::GetTickCount()); }

void TargetTyped(ui::Fshutdown& f, Model& m) {
  ChangeWatched(f, m, [] {});
}

void ReportShutdownFailure(ui::Fshutdown& f, const std::string& reason) {
  const std::string caption = f.window.caption().empty() ? "Tavrelon" : f.window.caption();
  platform::show_message(f.window.hwnd(), caption,
                         "The computer was not shut down: " + (reason.empty() ? "the system gave no reason." : reason));
}

void ToggleMode(ui::Fshutdown& f, Model& m) {
  ChangeWatched(f, m, [&f] { f.mode_pointer.set_top(shutdown::ToggledTop(f.mode_pointer.top())); });
}

void StartTiming(ui::Fshutdown& f, Model& m) {
  ChangeWatched(f, m, [&f, &m] {
    const std::uint32_t now = platform::GetTickCount();
    // What the screen shows until the next tick stays as it is, as ElapsedHms does.
    ui::TakeShownElapsed(m.timing, now);
    timing::StartTiming(m.timing, now);
    // A new run: nothing before it is caught up.
    m.check = {0, platform::wall_clock_second(), now};
    ui::RedrawPendingFrames(f, m.timing, now);
  });
}

void Minimise(ui::Fshutdown& f) { f.window.set_window_state(1); }

void SwapSkin(ui::Fshutdown& f, Model& m) {
  m.SkinSwap = f.window.picture();
  f.window.set_picture(f.spare_skin.picture());
  f.spare_skin.set_picture(m.SkinSwap);
}

void OpenHomePage(ui::Fshutdown& f, Model& m) {
  const platform::Hwnd hwnd = f.window.hwnd();
  const std::string file = platform::to_ansi(m.HomePage);
  // Without a home page the shell is asked all the same, with no file.
  platform::ShellExecuteA(hwnd, platform::to_ansi("open"), m.HomePage.empty() ? nullptr : &file, platform::to_ansi(""),
                          platform::to_ansi(""), platform::SW_SHOW);
}

}  // namespace tavrelon::app
