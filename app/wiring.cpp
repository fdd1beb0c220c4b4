// Which handler answers which event: the one place where events meet the program.

#include "app/handlers.h"
#include "app/program.h"
#include "app/startup.h"
#include "ui/handling.h"

namespace tavrelon::app {

// The handlers keep references into `p`, so it has to outlive the event loop; main holds it until
// platform::run returns.
void start(Program& p) {
  using platform::Event;
  p.mload.window.on_load([&p] { mload_Load(p); });

  ui::Fshutdown& f = p.Fshutdown;
  Model& m = p.model;
  platform::Window& w = f.window;
  w.on_load([&p] { Fshutdown_Load(p); });
  w.on_unload([](int& cancel) { Fshutdown_Unload(cancel); });
  w.on_background(Event::MouseDown, [&w] { ui::DragForm(w); });
  w.on_background(Event::DblClick, [&f, &m] { SwapSkin(f, m); });
  w.on(f.elapsed_readout, Event::MouseDown, [&w] { ui::DragForm(w); });
  w.on(f.clock_readout, Event::MouseDown, [&w] { ui::DragForm(w); });
  w.on(f.minimise_button, Event::Click, [&f] { Minimise(f); });
  w.on(f.close_button, Event::Click, [&p] { CloseProgram(p); });
  // Goes straight to the shutdown request, without comparing the target first.
  w.on(f.shut_down_now_button, Event::Click, [&f, &m] { ShutdownSequence(f, m); });
  w.on(f.restart_button, Event::Click, [&f, &m] { StartTiming(f, m); });
  w.on(f.home_page_strip, Event::Click, [&f, &m] { OpenHomePage(f, m); });
  w.on(f.mode_column, Event::Click, [&f, &m] { ToggleMode(f, m); });
  w.on(f.target_box, Event::Change, [&f, &m] { TargetTyped(f, m); });
  w.on(f.display_timer, Event::Tick, [&f, &m] { DisplayTick(f, m); });
  w.on(f.check_timer, Event::Tick, [&f, &m] { ShutdownCheck(f, m); });
  platform::on_clock_change([&f, &m] { ClockChanged(f, m); });
  // A failure that arrives after the request was made gets the same message box as one that
  // RequestShutdown returns at once.
  platform::on_late_request_failure([&f](const std::string& reason) { ReportShutdownFailure(f, reason); });

  // Has to come last: loading the loader runs mload_Load, which loads the main window, whose own
  // load handler starts the timing and unloads the loader. A load handler bound after this line
  // would miss its event.
  p.mload.window.load();
}

}  // namespace tavrelon::app
