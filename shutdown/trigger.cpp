#include "shutdown/trigger.h"

#include <string>

#include "platform/forms.h"
#include "shutdown/request.h"
#include "timing/elapsed_format.h"

namespace tavrelon::shutdown {

void ShutdownCheck(ui::Fshutdown& f) {
  bool match = false;
  if (f.Im5().top() == kElapsedModeTop) {
    const std::string target = f.Text1().text();
    match = target == timing::ElapsedHms;
  } else {
    const std::string target = f.Text1().text();
    match = target == platform::time_of_day_text();
  }
  if (match) ShutdownSequence(f);
}

void ToggleMode(ui::Fshutdown& f) {
  f.Im5().set_top(f.Im5().top() == kElapsedModeTop ? kClockModeTop : kElapsedModeTop);
}

void ShutdownSequence(ui::Fshutdown& f) {
  f.Timer1().set_enabled(false);
  f.Timer2().set_enabled(false);
  EnableShutdownPrivilege();
  RequestShutdown();
}

}  // namespace tavrelon::shutdown
