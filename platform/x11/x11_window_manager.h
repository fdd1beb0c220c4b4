#pragma once

// The requests that the program makes of the window manager, as EWMH has them, and the
// properties it reads back from the windows.

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

// The source of a request: an application, as the program is.
constexpr long kSourceApplication = 1;
// _NET_WM_STATE's action that adds a state.
constexpr long kNetWmStateAdd = 1;

Atom atom(const char* name);
// A client message about the window to the root window, where the window manager takes it.
void send_to_window_manager(::Window window, const char* message, const std::array<long, 5>& data);
// A property of 32-bit items (atoms, windows, cardinals) of the given type; nullopt when unset.
std::optional<std::vector<unsigned long>> items_of(::Window window, const char* property, Atom type);
// A property of 8-bit items of any type; nullopt when unset or empty.
std::optional<std::string> text_of(::Window window, const char* property);

}  // namespace platform::x11
