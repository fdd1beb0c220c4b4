#include "platform/x11/large_paste.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>

#include <string>

#include "platform/owned.h"

namespace platform::x11 {

namespace {

// The transfer in progress: the property of our window through which the pieces come.
struct Transfer {
  ::Window window = 0;
  Atom property = 0;
  std::string text;
  bool active = false;
};

Transfer g_transfer;

// Owns what XGetWindowProperty returns.
void x_free(unsigned char* memory) { XFree(memory); }
using PropertyData = Owned<unsigned char*, x_free>;

Atom incr_atom() {
  static const Atom atom = XInternAtom(fl_display, "INCR", False);
  return atom;
}

// Hands the whole text to the widget with the focus, as the toolkit's own paste would.
void deliver(std::string& text) {
  Fl_Widget* const receiver = Fl::focus();
  if (receiver == nullptr) return;
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  receiver->handle(FL_PASTE);
  Fl::e_text = nullptr;
  Fl::e_length = 0;
}

// The selection has arrived: if it comes in pieces, asks for the first one.
bool begin(const XSelectionEvent& event) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  PropertyData data;
  XGetWindowProperty(fl_display, event.requestor, event.property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                     &after, data.out());
  if (type != incr_atom()) return false;  // a text in one piece: the toolkit reads it well
  g_transfer = {event.requestor, event.property, {}, true};
  XDeleteProperty(fl_display, event.requestor, event.property);
  return true;
}

// One piece has arrived; an empty one ends the transfer.
void take_piece() {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  PropertyData data;
  if (XGetWindowProperty(fl_display, g_transfer.window, g_transfer.property, 0, 0x7fffffff / 4, True, AnyPropertyType,
                         &type, &format, &count, &after, data.out()) != Success) {
    g_transfer = {};
    return;
  }
  if (count == 0) {
    std::string text = std::move(g_transfer.text);
    g_transfer = {};
    deliver(text);
    return;
  }
  g_transfer.text.append(reinterpret_cast<const char*>(data.get()), count * static_cast<unsigned long>(format / 8));
}

int on_event(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type == SelectionNotify && event.xselection.property != None) return begin(event.xselection) ? 1 : 0;
  if (event.type == PropertyNotify && g_transfer.active && event.xproperty.window == g_transfer.window &&
      event.xproperty.atom == g_transfer.property && event.xproperty.state == PropertyNewValue) {
    take_piece();
    return 1;
  }
  return 0;
}

}  // namespace

void read_large_pastes_ourselves() { Fl::add_system_handler(on_event, nullptr); }

}  // namespace platform::x11
