// Which handler answers which event: the one place where events meet the program.

#include "app/program.h"
#include "app/startup.h"
#include "shutdown/trigger.h"
#include "timing/display.h"
#include "ui/handling.h"

namespace tavrelon::app {

void start(Program& p) {
  using platform::Event;
  p.mload.window.on_load([&p] { mload_Load(p); });

  ui::Fshutdown& f = p.Fshutdown;
  platform::Window& w = f.window;
  w.on_load([&p] { Fshutdown_Load(p); });
  w.on_unload([](int& cancel) { Fshutdown_Unload(cancel); });
  w.on("", Event::MouseDown, [&w] { ui::DragForm(w); });
  w.on("Pv", Event::MouseDown, [&w] { ui::DragForm(w); });
  w.on("Pv1", Event::MouseDown, [&w] { ui::DragForm(w); });
  w.on("", Event::DblClick, [&f] { ui::SwapSkin(f); });
  w.on("Image1", Event::Click, [&f] { ui::Minimise(f); });
  w.on("Image2", Event::Click, [&p] { CloseProgram(p); });
  w.on("Image3", Event::Click, [&f] { shutdown::ShutdownSequence(f); });
  w.on("Image4", Event::Click, [&f] { timing::StartTiming(f); });
  w.on("Label1", Event::Click, [&f] { ui::OpenHomePage(f); });
  w.on("Label2", Event::Click, [&f] { shutdown::ToggleMode(f); });
  w.on("Timer1", Event::Tick, [&f] { timing::DisplayTick(f); });
  w.on("Timer2", Event::Tick, [&f] { shutdown::ShutdownCheck(f); });

  p.mload.window.load();
}

}  // namespace tavrelon::app
