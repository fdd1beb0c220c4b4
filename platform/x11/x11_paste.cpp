#include "platform/x11/x11_paste.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/linux/linux_selection_text.h"
#include "platform/owned.h"

namespace platform::x11 {

namespace {

using linux_desktop::SelectionEncoding;

// Owns what XGetWindowProperty returns, and the list that Xlib converts a text into.
void x_free(unsigned char* memory) { XFree(memory); }
using PropertyData = Owned<unsigned char*, x_free>;
void free_list(char** list) { XFreeStringList(list); }
using TextList = Owned<char**, free_list>;

Atom atom(const char* name) { return XInternAtom(fl_display, name, False); }

// The transfer in pieces in progress: the property of our window through which they come.
struct Transfer {
  ::Window window = 0;
  Atom property = 0;
  Atom type = None;  // the pieces' own type, which the first one tells
  std::string bytes;
  bool active = false;
};

Transfer g_transfer;

void say_unreadable(const char* why) {
  std::fprintf(stderr, "tavrelon: the pasted text could not be read: %s\n", why);
  std::fflush(stderr);
}

// The text of a selection's bytes by their type; nothing for a type that is no text.
std::optional<std::string> text_of(Atom type, const std::string& bytes) {
  if (type == XA_STRING) return linux_desktop::selection_text(bytes, SelectionEncoding::Latin1);
  static const Atom utf8[] = {atom("UTF8_STRING"), atom("text/plain;charset=UTF-8"), atom("text/plain;charset=utf-8"),
                              atom("text/plain")};
  for (const Atom a : utf8) {
    if (type == a) return linux_desktop::selection_text(bytes, SelectionEncoding::Utf8);
  }
  // TEXT is no type of its own: an owner that answers with it can only mean compound text,
  // whose first character set is Latin-1.
  if (type == atom("COMPOUND_TEXT") || type == atom("TEXT")) {
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.c_str()));
    property.encoding = atom("COMPOUND_TEXT");
    property.format = 8;
    property.nitems = bytes.size();
    TextList list;
    int count = 0;
    if (Xutf8TextPropertyToTextList(fl_display, &property, list.out(), &count) < Success || count < 1 || !list) {
      say_unreadable("its compound text could not be converted");
      return std::nullopt;
    }
    // Xlib splits the text at its zero bytes: the text ends at the first, as any other does.
    return linux_desktop::selection_text(list.get()[0], SelectionEncoding::Utf8);
  }
  say_unreadable("it is of a type that holds no text");
  return std::nullopt;
}

// Hands the whole text to the widget with the focus, as the toolkit's own paste would.
void deliver(Atom type, const std::string& bytes) {
  const std::optional<std::string> text = text_of(type, bytes);
  Fl_Widget* const receiver = Fl::focus();
  if (!text || receiver == nullptr) return;
  Fl::e_text = const_cast<char*>(text->c_str());
  Fl::e_length = static_cast<int>(text->size());
  Fl::e_clipboard_type = Fl::clipboard_plain_text;
  receiver->handle(FL_PASTE);
  Fl::e_text = nullptr;
  Fl::e_length = 0;
}

// The whole property, deleted once read; false when it cannot be read or is no text of bytes.
bool read_property(::Window window, Atom property, Atom& type, std::string& bytes) {
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  PropertyData data;
  if (XGetWindowProperty(fl_display, window, property, 0, 0x7fffffff / 4, True, AnyPropertyType, &type, &format, &count,
                         &after, data.out()) != Success) {
    return false;
  }
  if (count == 0) return true;
  if (format != 8 || !data) return false;
  bytes.append(reinterpret_cast<const char*>(data.get()), count);
  return true;
}

// A paste's text has arrived, or the news that it comes in pieces. The toolkit asks the
// owner for its types first; that answer (a list of atoms) stays the toolkit's.
bool on_selection(const XSelectionEvent& event) {
  if (event.property != XA_PRIMARY && event.property != atom("CLIPBOARD")) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  PropertyData data;
  if (XGetWindowProperty(fl_display, event.requestor, event.property, 0, 0, False, AnyPropertyType, &type, &format,
                         &count, &after, data.out()) != Success) {
    return false;
  }
  if (type == XA_ATOM || type == atom("TARGETS")) return false;
  if (type == atom("INCR")) {
    g_transfer = {event.requestor, event.property, None, {}, true};
    XDeleteProperty(fl_display, event.requestor, event.property);  // asks for the first piece
    return true;
  }
  std::string bytes;
  if (!read_property(event.requestor, event.property, type, bytes)) {
    say_unreadable("its owner handed over no bytes of text");
    return true;
  }
  deliver(type, bytes);
  return true;
}

// One piece has arrived; an empty one ends the transfer.
void take_piece() {
  Atom type = None;
  std::string piece;
  if (!read_property(g_transfer.window, g_transfer.property, type, piece)) {
    g_transfer = {};
    say_unreadable("a piece of it could not be read");
    return;
  }
  if (piece.empty()) {
    const Transfer done = std::move(g_transfer);
    g_transfer = {};
    deliver(done.type, done.bytes);
    return;
  }
  if (g_transfer.type == None) g_transfer.type = type;
  g_transfer.bytes += piece;
}

int on_event(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type == SelectionNotify && event.xselection.property != None) return on_selection(event.xselection) ? 1 : 0;
  if (event.type == PropertyNotify && g_transfer.active && event.xproperty.window == g_transfer.window &&
      event.xproperty.atom == g_transfer.property && event.xproperty.state == PropertyNewValue) {
    take_piece();
    return 1;
  }
  return 0;
}

}  // namespace

void read_pastes_ourselves() { Fl::add_system_handler(on_event, nullptr); }

}  // namespace platform::x11
