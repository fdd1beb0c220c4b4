#include "app/handlers.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/forms.h"
#include "shutdown/request.h"
#include "shutdown/trigger.h"
#include "timing/elapsed_format.h"
#include "timing/timing_state.h"
#include "ui/readout_drawing.h"

namespace tavrelon::app {

namespace {

// Stops both timers, the read-outs keeping what they show at `shown_through`, and asks for
// the forced shutdown.
void StopAndRequestShutdown(ui::Fshutdown& f, Model& m, std::uint32_t shown_through) {
  f.display_timer.set_enabled(false);
  f.check_timer.set_enabled(false);
  ui::FreezeReadouts(f, m.timing, shown_through);
  shutdown::EnableShutdownPrivilege();
  if (const std::optional<std::string> refused = shutdown::RequestShutdown()) ReportShutdownFailure(f, *refused);
}

}  // namespace

void DisplayTick(ui::Fshutdown& f, Model& m) {
  platform::follow_time_zone();
  const std::uint32_t now = platform::GetTickCount();
  const int frames_ahead = f.window.frames_ahead();
  if (frames_ahead > 0) {
    ui::DrawReadoutsAhead(f, m.timing, now, frames_ahead);
    return;
  }
  if (m.timing.Ahead.drawing) ui::StopDrawingAhead(f, m.timing, now);
  ui::DrawReadoutsNow(f, m.timing, now);
}

void ClockChanged(ui::Fshutdown& f, Model& m) { ui::RedrawPendingFrames(f, m.timing, platform::GetTickCount()); }

void ShutdownCheck(ui::Fshutdown& f, Model& m) {
  // At a moment that both timers share, the check runs before the display tick: what the
  // screen shows to the check is the frame before this very tick's.
  platform::follow_time_zone();
  std::uint32_t now = platform::GetTickCount();
  std::uint32_t seen_through = now - 1;
  if (timing::DisplayOverdue(m.timing, now)) {
    // After a stall the display timer, as late as this check, has yet to come (and the frames
    // drawn ahead have run out): it draws first, so that the check sees what the 100 ms tick
    // shows now rather than what it showed before the stall.
    DisplayTick(f, m);
    now = platform::GetTickCount();
    seen_through = now;
  }
  ui::TakeShownElapsed(m.timing, seen_through);
  const std::string target = f.target_box.text();
  const shutdown::CheckState previous = m.check;
  const std::int64_t second = platform::wall_clock_second();
  m.check = {m.timing.ElapsedSeconds, second, now};
  // A check that comes late also sees the seconds since the previous one of this run that
  // really passed: in clock mode as many as the tick counter says, so that a clock set
  // forward fires nothing. The clock text is that of the same second, so that no second
  // falls between two readings.
  const bool match =
      shutdown::ModeOf(f.mode_pointer.top()) == shutdown::Mode::Elapsed
          ? shutdown::ElapsedTargetReached(target, m.timing.ElapsedHms, previous.elapsed_seconds,
                                           m.timing.ElapsedSeconds, timing::HmsOf)
          : shutdown::ClockTargetReached(target, platform::time_of_day_text_at(second), previous.wall_second, second,
                                         now - previous.tick, platform::time_of_day_text_at);
  if (match) StopAndRequestShutdown(f, m, seen_through);
}

void ShutdownSequence(ui::Fshutdown& f, Model& m) { StopAndRequestShutdown(f, m, platform::GetTickCount()); }

void ReportShutdownFailure(ui::Fshutdown& f, const std::string& reason) {
  const std::string caption = f.window.caption().empty() ? "Tavrelon" : f.window.caption();
  platform::show_message(f.window.hwnd(), caption,
                         "The computer was not shut down: " + (reason.empty() ? "the system gave no reason." : reason));
}

void ToggleMode(ui::Fshutdown& f) { f.mode_pointer.set_top(shutdown::ToggledTop(f.mode_pointer.top())); }

void StartTiming(ui::Fshutdown& f, Model& m) {
  const std::uint32_t now = platform::GetTickCount();
  // What the screen shows until the next tick stays as it is, as ElapsedHms does.
  ui::TakeShownElapsed(m.timing, now);
  timing::StartTiming(m.timing, now);
  // A new run: nothing before it is caught up.
  m.check = {0, platform::wall_clock_second(), now};
  ui::RedrawPendingFrames(f, m.timing, now);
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
