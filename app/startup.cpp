#include "app/startup.h"

#include <string>

#include "app/handlers.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/guarded.h"
#include "settings/ini.h"
#include "settings/language.h"
#include "ui/layout.h"
#include "ui/shape.h"

namespace tavrelon::app {

void mload_Load(Program& p) {
  // The read-outs ask for the digital face when they are created, so it comes first.
  const std::string font_path = settings::AddBackslash(platform::app_path()) + "digital.ttf";
  platform::AddFontResourceA(platform::to_ansi(font_path));
  p.Fshutdown.window.load();
  p.Fshutdown.window.show();
}

void Fshutdown_Load(Program& p) {
  ui::Fshutdown& f = p.Fshutdown;
  platform::SetWindowPos(f.window.hwnd(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                         platform::SWP_NOMOVE | platform::SWP_NOSIZE);
  f.elapsed_readout.set_back_color(ui::kNearBlack);
  f.target_box.set_back_color(ui::kNearBlack);
  ui::ShowVideo(f);
  settings::Setlng(f);
  // After the settings are read, so that reading them does not count as elapsed time.
  StartTiming(f);
  p.mload.window.unload();
}

void Fshutdown_Unload(int& cancel) {
  (void)cancel;  // left as it is: the unload goes on
  platform::guarded("Unload: end", [] { platform::end(); });
}

void CloseProgram(Program& p) {
  p.Fshutdown.display_timer.set_enabled(false);
  platform::end();
}

}  // namespace tavrelon::app
