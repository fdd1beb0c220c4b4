#include "app/startup.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/guarded.h"
#include "settings/ini.h"
#include "settings/language.h"
#include "ui/layout.h"
#include "ui/shape.h"

namespace tavrelon::app {

namespace {

// The language of the main window: read, then put into its controls and into the model.
void load_language(ui::Fshutdown& f, Model& m) {
  using platform::guarded;
  const std::vector<ui::LanguageText> targets = ui::LanguageTexts(f);
  std::vector<std::string> keys;
  for (const ui::LanguageText& target : targets) keys.emplace_back(target.key);
  const settings::Language language = settings::Setlng(keys);
  m.HomePage = language.HomePage;
  if (language.traditional_skin) f.window.set_picture(f.traditional_skin.picture());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (const std::optional<std::string>& text = language.texts[i]) {
      guarded(std::string("Setlng: ") + targets[i].key, [&] { targets[i].apply(*text); });
    }
  }
  if (language.default_target) {
    guarded("Setlng: default target", [&] { f.target_box.set_text(*language.default_target); });
  }
}

}  // namespace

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
  ui::ShowVideo(f, p.model.skin);
  load_language(f, p.model);
  // The check timer started with the window.
  p.model.plan.due = platform::GetTickCount() + shutdown::kCheckIntervalMs;
  // After the settings are read, so that reading them does not count as elapsed time.
  StartTiming(f, p.model);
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
