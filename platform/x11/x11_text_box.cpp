/*
 * Sets up an FLTK input from a control's layout and text, passes the user's edits on as Change
 * events, and asks for the X focus on a press.
 */
#include "platform/x11/x11_text_box.h"

#include <limits>

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_font.h"

namespace platform::x11 {

TextBoxWidget::TextBoxWidget(WindowState& window, int index, const Rect& rect, float twips_per_pixel_y)
    : Fl_Input(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), window_(window), index_(index) {
  const ControlState& control = window.controls[index];
  const ControlLayout& layout = *control.layout;
  const ScreenFont font = screen_font(layout.font, twips_per_pixel_y);
  box(FL_FLAT_BOX);
  textfont(font.face);
  textsize(font.size);
  const Fl_Color fore = fl_rgb_color(layout.fore.r, layout.fore.g, layout.fore.b);
  textcolor(fore);
  cursor_color(fore);
  // FLTK's default limit would cut long texts off at 32767 bytes.
  maximum_size(std::numeric_limits<int>::max());
  when(FL_WHEN_CHANGED);
  callback(changed, this);
  // Setting the value from code runs no callback, so the initial text raises no Change.
  value(control.text.c_str());
}

int TextBoxWidget::handle(int event) {
  // The keys typed after the click must come here, under every window manager.
  if (event == FL_PUSH && fl_xevent != nullptr && fl_xevent->type == ButtonPress && window() != nullptr) {
    // The type check above matters: xbutton is the valid union member only for button events.
    take_focus_for_press(fl_xid(window()), fl_xevent->xbutton.time);
  }
  return Fl_Input::handle(event);
}

void TextBoxWidget::changed(Fl_Widget*, void* data) {
  auto* box = static_cast<TextBoxWidget*>(data);
  platform::raise(box->window_, box->index_, Event::Change);
}

void TextBoxWidget::set_back(Color color) {
  // The parameter hides the method of the same name, hence this->.
  this->color(fl_rgb_color(color.r, color.g, color.b));
  redraw();
}

}  // namespace platform::x11
