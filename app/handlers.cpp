#include "app/handlers.h"

#include <string>

#include "platform/backend.h"
#include "platform/forms.h"
#include "shutdown/request.h"
#include "shutdown/trigger.h"
#include "timing/display.h"
#include "timing/elapsed_format.h"

namespace tavrelon::app {

void DisplayTick(ui::Fshutdown& f) {
  const std::uint32_t now = platform::GetTickCount();
  const std::int32_t elapsed = timing::ElapsedAt(f.timing, now);
  // The fast digit follows the counter itself, at the same reading.
  timing::ElapsedText text = timing::FormatElapsed(elapsed, static_cast<std::int32_t>(now));
  if (text.hms) {
    f.timing.ElapsedHms = std::move(*text.hms);
    f.timing.ElapsedSeconds = text.seconds;
  }
  // One reading of the clock, so that the text measured is the text drawn.
  timing::DrawTip(f.elapsed_readout, f.clock_readout, text.readout, platform::time_of_day_text());
}

void ShutdownCheck(ui::Fshutdown& f) {
  const std::string target = f.target_box.text();
  const shutdown::CheckState previous = f.check;
  const std::int64_t second = platform::wall_clock_second();
  f.check = {f.timing.ElapsedSeconds, second};
  // A check that comes late also sees the seconds since the previous one of this run. The
  // clock text is that of the same second, so that no second falls between two readings.
  const bool match = shutdown::ModeOf(f.mode_pointer.top()) == shutdown::Mode::Elapsed
                         ? shutdown::ElapsedTargetReached(target, f.timing.ElapsedHms, previous.elapsed_seconds,
                                                          f.timing.ElapsedSeconds)
                         : shutdown::ClockTargetReached(target, platform::time_of_day_text_at(second),
                                                        previous.wall_second, second, platform::time_of_day_text_at);
  if (match) ShutdownSequence(f);
}

void ShutdownSequence(ui::Fshutdown& f) {
  f.display_timer.set_enabled(false);
  f.check_timer.set_enabled(false);
  shutdown::EnableShutdownPrivilege();
  if (const std::optional<std::string> refused = shutdown::RequestShutdown()) ReportShutdownFailure(f, *refused);
}

void ReportShutdownFailure(ui::Fshutdown& f, const std::string& reason) {
  const std::string caption = f.window.caption().empty() ? "Tavrelon" : f.window.caption();
  platform::show_message(f.window.hwnd(), caption,
                         "The computer was not shut down: " + (reason.empty() ? "the system gave no reason." : reason));
}

void ToggleMode(ui::Fshutdown& f) { f.mode_pointer.set_top(shutdown::ToggledTop(f.mode_pointer.top())); }

void StartTiming(ui::Fshutdown& f) {
  timing::StartTiming(f.timing, platform::GetTickCount());
  // A new run: nothing before it is caught up.
  f.check = {0, platform::wall_clock_second()};
}

void Minimise(ui::Fshutdown& f) { f.window.set_window_state(1); }

void SwapSkin(ui::Fshutdown& f) {
  f.SkinSwap = f.window.picture();
  f.window.set_picture(f.spare_skin.picture());
  f.spare_skin.set_picture(f.SkinSwap);
}

void OpenHomePage(ui::Fshutdown& f) {
  const platform::Hwnd hwnd = f.window.hwnd();
  const std::string file = platform::to_ansi(f.HomePage);
  // Without a home page the shell is asked all the same, with no file.
  platform::ShellExecuteA(hwnd, platform::to_ansi("open"), f.HomePage.empty() ? nullptr : &file, platform::to_ansi(""),
                          platform::to_ansi(""), platform::SW_SHOW);
}

}  // namespace tavrelon::app
