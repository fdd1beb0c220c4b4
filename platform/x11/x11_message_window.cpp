#include "platform/x11/x11_message_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>

#include "platform/form_rules.h"
#include "platform/types.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_label_text.h"
#include "platform/x11/x11_visual.h"

namespace platform::x11 {

namespace {

// The message's measures before the desktop's magnification, in pixels.
constexpr int kMargin = 10;
constexpr int kIcon = 50;
constexpr int kIconFont = 34;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 23;
constexpr int kMinTextWidth = 200;

// Where the owner lies on the screen; an empty box where there is none.
Rect screen_box_of(::Window owner) {
  if (owner == None) return {};
  Display* const d = display();
  XWindowAttributes a{};
  ::Window child = None;
  int x = 0;
  int y = 0;
  if (XGetWindowAttributes(d, owner, &a) == 0 ||
      XTranslateCoordinates(d, owner, DefaultRootWindow(d), 0, 0, &x, &y, &child) == 0) {
    return {};
  }
  return {x, y, x + a.width, y + a.height};
}

// Centred over the owner, else over the screen, and kept whole on the screen.
void place(Fl_Window& window, const Rect& owner) {
  int sx = 0;
  int sy = 0;
  int sw = 0;
  int sh = 0;
  const bool owned = owner.right > owner.left;
  Fl::screen_work_area(sx, sy, sw, sh, owned ? (owner.left + owner.right) / 2 : 0,
                       owned ? (owner.top + owner.bottom) / 2 : 0);
  const int cx = owned ? (owner.left + owner.right) / 2 : sx + sw / 2;
  const int cy = owned ? (owner.top + owner.bottom) / 2 : sy + sh / 2;
  const int x = std::clamp(cx - window.w() / 2, sx, std::max(sx, sx + sw - window.w()));
  const int y = std::clamp(cy - window.h() / 2, sy, std::max(sy, sy + sh - window.h()));
  window.position(x, y);  // also tells the window manager that the place is the program's
}

void close_on(Fl_Widget* widget, void*) {
  Fl_Window* const window = widget->as_window() != nullptr ? widget->as_window() : widget->window();
  window->hide();
}

}  // namespace

void run_message_window(::Window owner, const std::string& caption, const std::string& text) {
  const int s = magnification();
  const Fl_Fontsize size = static_cast<Fl_Fontsize>(FL_NORMAL_SIZE * s);
  fl_font(FL_HELVETICA, size);
  const std::string label = drawn_as_written(text);
  int text_w = 0;
  int text_h = 0;
  fl_measure(label.c_str(), text_w, text_h);
  text_w = std::max(text_w, kMinTextWidth * s);
  text_h = std::max(text_h, kIcon * s - 2 * kMargin * s);
  const int width = (kMargin + kIcon + kMargin) * s + text_w + kMargin * s;
  const int height = kMargin * s + std::max(kIcon * s, text_h) + (kMargin + kButtonHeight + kMargin) * s;

  Fl_Window window(width, height);
  window.copy_label(caption.c_str());
  window.xclass("tavrelon");  // WM_CLASS "tavrelon", "Tavrelon", as the main window's
  window.callback(close_on);
  Fl_Box icon(kMargin * s, kMargin * s, kIcon * s, kIcon * s, "!");
  icon.box(FL_THIN_UP_BOX);
  icon.color(FL_WHITE);
  icon.labelfont(FL_TIMES_BOLD);
  icon.labelsize(static_cast<Fl_Fontsize>(kIconFont * s));
  icon.labelcolor(FL_BLUE);
  Fl_Box message((kMargin + kIcon + kMargin) * s, kMargin * s, text_w, std::max(kIcon * s, text_h));
  message.copy_label(label.c_str());
  message.labelsize(size);
  message.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  Fl_Return_Button close(width - (kMargin + kButtonWidth) * s, height - (kMargin + kButtonHeight) * s, kButtonWidth * s,
                         kButtonHeight * s, "Close");
  close.labelsize(size);
  close.callback(close_on);
  window.end();
  place(window, screen_box_of(owner));
  // Modal: FLTK makes it transient for the program's window and keeps the input to itself.
  window.set_modal();
  window.show();
  make_window_opaque(window);
  while (window.shown()) Fl::wait();
}

}  // namespace platform::x11
