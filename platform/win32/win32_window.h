#pragma once

// A window of the form layer: a top-level window whose surface shows the background
// picture with the windowless images over it, the picture boxes and text boxes as child
// windows, the tool tips, and the timers.

#include "platform/form_rules.h"
#include "platform/win32/win32_system_api.h"

#include <map>
#include <optional>
#include <string>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_picture_box.h"
#include "platform/win32/win32_text_box.h"
#include "platform/win32/win32_tooltips.h"
#include "platform/window_state.h"

namespace platform::win32 {

class Win32Window final : public NativeWindow {
 public:
  explicit Win32Window(WindowState& state);
  ~Win32Window() override;

  Hwnd hwnd() const override;
  void show() override;
  void caption_changed() override;
  void picture_changed() override;
  void window_state_changed(int state) override;
  void text_changed(int control) override;
  std::string text(int control) override;
  void tooltip_changed(int control) override;
  void image_changed(int control) override;
  void back_color_changed(int control) override;
  Hdc hdc(int control) override;
  void timer_changed(int control) override;
  // The screen shows what is drawn at once: no frame is taken ahead.
  int frames_ahead() const override { return 0; }
  void begin_frame(std::uint32_t) override {}
  void end_frame() override {}
  void drop_frames_after(std::uint32_t) override {}

  void relay_to_tooltips(const MSG& message) const {
    if (tooltips_) tooltips_->relay(message);
  }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static void CALLBACK timer_procedure(HWND hwnd, UINT message, UINT_PTR timer_id, DWORD time);

 private:
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT on_paint();
  LRESULT on_button_down(LPARAM where, bool left);
  LRESULT on_left_button_up(LPARAM where);
  LRESULT on_left_double_click(LPARAM where);
  LRESULT on_timer(WPARAM timer_id);
  LRESULT on_close();
  LRESULT on_activate(WPARAM wparam, LPARAM lparam);
  LRESULT on_control_colour(UINT message, WPARAM wparam, LPARAM lparam);

  void create_controls();
  void paint_surface(HDC target) const;
  RECT client_rect_of(int control) const;
  int windowless_at(LPARAM where) const;
  HWND first_in_tab_order() const;

  WindowState& state_;
  float tx_;
  float ty_;
  bool shown_before_ = false;
  int pressed_ = -1;           // the windowless control under the left button's press
  HWND last_focus_ = nullptr;  // given back when the window is activated again
  OwnedIcon big_icon_;
  OwnedIcon small_icon_;
  OwnedWindow window_;
  std::optional<Tooltips> tooltips_;
  std::map<int, PictureBoxWindow> boxes_;  // by control index
  std::map<int, TextBoxWindow> text_boxes_;
};

// Whether a top-level window is one of the form layer's.
bool is_form_window(HWND hwnd);
// A mouse message, to the tool tips of the form window that it is in.
void relay_to_tooltips(const MSG& message);

}  // namespace platform::win32
