#include "platform/x11/x11_desktop_settings.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <string>

#include "platform/owned.h"

namespace platform::x11 {

namespace {

void x_free(unsigned char* memory) { XFree(memory); }
using PropertyData = Owned<unsigned char*, x_free>;

struct Desktop {
  Atom selection = None;  // _XSETTINGS_S<screen>, which the manager owns
  Atom settings = None;   // the property of the manager's window that holds the settings
  Atom manager = None;    // the message by which a new manager announces itself
  ::Window owner = None;
  linux_desktop::DoubleClickRule double_click;
};

Desktop g_desktop;

std::string settings_of(::Window owner) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  PropertyData data;
  if (XGetWindowProperty(fl_display, owner, g_desktop.settings, 0, 0x7fffffff / 4, False, g_desktop.settings, &type,
                         &format, &count, &after, data.out()) != Success ||
      format != 8 || !data) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(data.get()), count);
}

// The manager's settings as they stand, or Windows' defaults without a manager. The
// manager's window is watched for changes and for its end.
void read_settings() {
  g_desktop.owner = XGetSelectionOwner(fl_display, g_desktop.selection);
  if (g_desktop.owner != None) XSelectInput(fl_display, g_desktop.owner, PropertyChangeMask | StructureNotifyMask);
  g_desktop.double_click =
      linux_desktop::double_click_rule(g_desktop.owner != None ? settings_of(g_desktop.owner) : std::string());
}

int on_event(void* native, void*) {
  const XEvent& event = *static_cast<const XEvent*>(native);
  if (event.type == ClientMessage && event.xclient.message_type == g_desktop.manager &&
      static_cast<Atom>(event.xclient.data.l[1]) == g_desktop.selection) {
    read_settings();
    return 1;
  }
  // The manager's window is none of the toolkit's, and its end would have the toolkit
  // probe its input method again: every event of it is ours.
  if (g_desktop.owner == None || event.xany.window != g_desktop.owner) return 0;
  if ((event.type == PropertyNotify && event.xproperty.atom == g_desktop.settings) || event.type == DestroyNotify) {
    read_settings();
  }
  return 1;
}

}  // namespace

void follow_desktop_settings() {
  const std::string name = "_XSETTINGS_S" + std::to_string(fl_screen);
  g_desktop.selection = XInternAtom(fl_display, name.c_str(), False);
  g_desktop.settings = XInternAtom(fl_display, "_XSETTINGS_SETTINGS", False);
  g_desktop.manager = XInternAtom(fl_display, "MANAGER", False);
  // A new manager tells the root window's listeners for its structure.
  const ::Window root = RootWindow(fl_display, fl_screen);
  XWindowAttributes attributes{};
  XGetWindowAttributes(fl_display, root, &attributes);
  XSelectInput(fl_display, root, attributes.your_event_mask | StructureNotifyMask);
  Fl::add_system_handler(on_event, nullptr);
  read_settings();
}

const linux_desktop::DoubleClickRule& double_click_rule() { return g_desktop.double_click; }

}  // namespace platform::x11
