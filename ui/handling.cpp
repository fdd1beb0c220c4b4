#include "ui/handling.h"

#include <string>

#include "platform/os.h"
#include "platform/text.h"

namespace tavrelon::ui {

void DragForm(const platform::Window& window) {
  try {
    platform::ReleaseCapture();
    const platform::Hwnd hwnd = window.hwnd();
    platform::SendMessageA(hwnd, platform::WM_NCLBUTTONDOWN, platform::HTCAPTION, 0);
  } catch (...) {
    // A failed move is not worth a word to the user.
  }
}

void Minimise(Fshutdown& f) { f.window.set_window_state(1); }

void SwapSkin(Fshutdown& f) {
  f.SkinSwap = f.window.picture();
  f.window.set_picture(f.imgb().picture());
  f.imgb().set_picture(f.SkinSwap);
}

void OpenHomePage(Fshutdown& f) {
  const platform::Hwnd hwnd = f.window.hwnd();
  const std::string file = platform::to_ansi(f.HomePage);
  // Without a home page the shell is asked all the same, with no file.
  platform::ShellExecuteA(hwnd, platform::to_ansi("open"), f.HomePage.empty() ? nullptr : &file, platform::to_ansi(""),
                          platform::to_ansi(""), platform::SW_SHOW);
}

}  // namespace tavrelon::ui
