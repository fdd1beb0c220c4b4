/*
 * Keeps one tip window for an owner window and registers tools with it. A tool is known to the tip
 * by its window and identifier together, so area_tool and window_tool build the same key for
 * adding a tool and for changing it later. Texts pass through send_with_text as UTF-16. Tips
 * appear only if the owner's mouse messages are handed to relay.
 */
#include "platform/win32/win32_tooltips.h"

#include <string>

#include "platform/win32/win32_utf16.h"

namespace platform::win32 {

namespace {

HWND create_tip_window(HWND owner) {
  // A static's initializer runs once, so the control classes are registered before the first tip
  // window and not again.
  static const bool registered = [] {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  return ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

// Sends a tool with its text, converted for the duration of the call.
void send_with_text(HWND tip, UINT message, TOOLINFOW tool, std::string_view text) {
  // Must outlive the SendMessageW call, since the tool holds only a pointer into it; the call
  // returns after the tip has handled the message.
  std::wstring wide = utf16(text);
  tool.lpszText = wide.data();
  ::SendMessageW(tip, message, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

Tooltips::Tooltips(HWND owner) : owner_(owner), tip_(create_tip_window(owner)) {}

TOOLINFOW Tooltips::area_tool(int id) const {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // Relayed, not subclassed: a subclassed window's every message, ten timer ticks a second
  // among them, would look up the subclass's property, a server round trip under Wine.
  tool.uFlags = 0;
  tool.hwnd = owner_;
  // Callers must use a different id for each area, as it is the only part of the key that varies.
  tool.uId = static_cast<UINT_PTR>(id);
  return tool;
}

TOOLINFOW Tooltips::window_tool(HWND child) const {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // Tells the tip that uId is a window handle: the whole child is the tool, and no rectangle is
  // needed. Without TTF_SUBCLASS, the child's mouse messages have to come through relay too.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = owner_;
  tool.uId = reinterpret_cast<UINT_PTR>(child);
  return tool;
}

void Tooltips::add_area(int id, const RECT& area, std::string_view text) {
  TOOLINFOW tool = area_tool(id);
  tool.rect = area;
  send_with_text(tip_.get(), TTM_ADDTOOLW, tool, text);
}

void Tooltips::set_area_text(int id, std::string_view text) {
  send_with_text(tip_.get(), TTM_UPDATETIPTEXTW, area_tool(id), text);
}

void Tooltips::move_area(int id, const RECT& area) {
  TOOLINFOW tool = area_tool(id);
  // In client coordinates of the owner; the text stays as it was.
  tool.rect = area;
  ::SendMessageW(tip_.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tooltips::add_window(HWND child, std::string_view text) {
  send_with_text(tip_.get(), TTM_ADDTOOLW, window_tool(child), text);
}

void Tooltips::set_window_text(HWND child, std::string_view text) {
  send_with_text(tip_.get(), TTM_UPDATETIPTEXTW, window_tool(child), text);
}

void Tooltips::relay(const MSG& message) const {
  ::SendMessageW(tip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

}  // namespace platform::win32
