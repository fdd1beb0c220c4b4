/*
 * Talks to the window manager through X properties and client messages. The two property readers
 * share one fetch, then check the item format before they copy the data out, so callers own plain
 * values and Xlib's buffer is freed on return.
 */
#include "platform/x11/x11_window_manager.h"

#include "platform/owned.h"
#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {

void x_free(unsigned char* memory) { XFree(memory); }

struct Property {
  Owned<unsigned char*, x_free> data;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
};

std::optional<Property> read(::Window window, const char* name, Atom type) {
  Property p;
  unsigned long after = 0;
  // The length counts four-byte units, so at most 262144 bytes are fetched.
  if (XGetWindowProperty(display(), window, atom(name), 0, 1 << 16, False, type, &p.type, &p.format, &p.count, &after,
                         p.data.out()) != Success ||
      p.type == None || p.data.get() == nullptr) {
    return std::nullopt;
  }
  return p;
}

}  // namespace

Atom atom(const char* name) { return XInternAtom(display(), name, False); }

void send_to_window_manager(::Window window, const char* message, const std::array<long, 5>& data) {
  Display* const d = display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = atom(message);
  e.xclient.format = 32;
  for (std::size_t i = 0; i < data.size(); ++i) e.xclient.data.l[i] = data[i];
  // Sent to the root window with the substructure masks, because the window manager listens there
  // and not on the window itself.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

std::optional<std::vector<unsigned long>> items_of(::Window window, const char* property, Atom type) {
  const std::optional<Property> p = read(window, property, type);
  // A property of another type arrives with no items, so a 32-bit one gives an empty list here,
  // not nullopt.
  if (!p || p->format != 32) return std::nullopt;
  // Xlib hands 32-bit items over in longs.
  const auto* const items = reinterpret_cast<const unsigned long*>(p->data.get());
  return std::vector<unsigned long>(items, items + p->count);
}

std::optional<std::string> text_of(::Window window, const char* property) {
  const std::optional<Property> p = read(window, property, AnyPropertyType);
  if (!p || p->format != 8 || p->count == 0) return std::nullopt;
  // Built from the count, so zero bytes between joined strings are kept.
  return std::string(reinterpret_cast<const char*>(p->data.get()), p->count);
}

}  // namespace platform::x11
