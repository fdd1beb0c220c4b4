/*
 * Runs a form as a native Win32 window: it creates the top-level window and its child controls
 * from a WindowState, paints the background and the windowless images, and turns system messages
 * into calls of raise and request_unload. The window's user data holds the object, so the static
 * callbacks and the tool tip relay find it through form_of; while that slot is null, messages get
 * the default handling. The change methods run the other way and carry what the state already
 * holds to the native windows. A handler run by raise may destroy the object, so nothing after
 * such a call touches a member.
 */
#include "platform/win32/win32_window.h"
#include "platform/form_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/win32/win32_native_handles.h"
#include "platform/win32/win32_pictures.h"
#include "platform/win32/win32_timers.h"
#include "platform/win32/win32_utf16.h"

namespace platform {

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"TavrelonForm";

int g_live_windows = 0;  // the event loop ends with the last of them

// The static runs the registration once, at the first call; later calls return the same atom,
// which is_form_window compares against.
ATOM form_class_atom() {
  static const ATOM atom = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    // Without CS_DBLCLKS the second press of a double-click would arrive as a plain button-down,
    // and on_left_double_click would never run.
    type.style = CS_DBLCLKS;
    type.lpfnWndProc = Win32Window::procedure;
    type.hInstance = ::GetModuleHandleW(nullptr);
    type.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    type.lpszClassName = kClassName;
    return ::RegisterClassExW(&type);
  }();
  return atom;
}

// Asks for the atom first, so that the class is registered before CreateWindowExW gets its name.
const wchar_t* form_class_name() {
  form_class_atom();
  return kClassName;
}

// Null before the constructor has stored the pointer and after the destructor has cleared it, so
// callers test the result. Call it for windows of the form class alone: the user data of another
// class is not a Win32Window.
Win32Window* form_of(HWND hwnd) { return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// Both words are signed. With the mouse captured, a point left of the client area can have the low
// word 0xFFFB, which must read as -5 and not as 65531.
POINT point_of(LPARAM where) {
  return {static_cast<short>(LOWORD(static_cast<DWORD_PTR>(where))),
          static_cast<short>(HIWORD(static_cast<DWORD_PTR>(where)))};
}

}  // namespace

// Goes by the class and not by the user data, because a foreign window may keep anything there. A
// null handle is refused before the system is asked.
bool is_form_window(HWND hwnd) {
  return hwnd != nullptr && static_cast<ATOM>(::GetClassLongPtrW(hwnd, GCW_ATOM)) == form_class_atom();
}

// Climbs to the root window, so a mouse message sent to a child picture box or text box also
// reaches the tool tips of its form.
void relay_to_tooltips(const MSG& message) {
  const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
  if (!is_form_window(root)) return;
  const Win32Window* const form = form_of(root);
  if (form != nullptr) form->relay_to_tooltips(message);
}

Win32Window::Win32Window(WindowState& state) : state_(state), tx_(twips_per_pixel_x()), ty_(twips_per_pixel_y()) {
  const WindowLayout& layout = *state.layout;
  // No frame and no caption bar; the loader is a tool window so that it never reaches the
  // taskbar, and the main window asks for its button there.
  const DWORD style = WS_POPUP | WS_CLIPCHILDREN | (layout.visible ? WS_MINIMIZEBOX : 0);
  const DWORD ex_style = layout.visible ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  // The adjustment can move left and top below zero, so the outer size is taken below as right
  // minus left and bottom minus top.
  RECT frame{0, 0, pixels(layout.client_width, tx_), pixels(layout.client_height, ty_)};
  ::AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const std::wstring caption = utf16(state.caption);
  // The messages sent during creation find no user data yet and go to DefWindowProcW; handle first
  // runs once the pointer is stored below, after window_ is set.
  window_.reset(::CreateWindowExW(ex_style, form_class_name(), caption.c_str(), style, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ++g_live_windows;

  // WM_SETICON does not pass ownership to the window, so the members keep both icons alive for as
  // long as the window may draw them.
  big_icon_ = load_icon(layout.icon, ::GetSystemMetrics(SM_CXICON));
  small_icon_ = load_icon(layout.icon, ::GetSystemMetrics(SM_CXSMICON));
  ::SendMessageW(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_.get()));
  ::SendMessageW(window_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  create_controls();
}

// The user data is cleared first: messages sent while the parts below are taken down then get the
// default handling and never enter a half-destroyed object.
Win32Window::~Win32Window() {
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  // The children go before their parent. Destroying window_ first would destroy the child windows
  // with it and leave these objects holding dead handles.
  text_boxes_.clear();
  boxes_.clear();
  tooltips_.reset();
  window_.reset();
  if (--g_live_windows == 0) ::PostQuitMessage(0);
}

void Win32Window::create_controls() {
  // Comes first because both loops below register their tips with it.
  tooltips_.emplace(window_.get());
  const auto& controls = state_.controls;
  const int count = static_cast<int>(controls.size());

  // Child windows are created in tab order, which makes it the order the Tab key follows.
  for (const int i : windowed_creation_order(state_)) {
    const ControlState& c = controls[i];
    if (c.layout->kind == ControlKind::PictureBox) {
      // The callback keeps this and the control's index, so the object must stay at its address
      // while the box exists.
      boxes_.try_emplace(i, window_.get(), client_rect_of(i), *c.layout,
                         [this, i] { raise(state_, i, Event::MouseDown); });
    } else {
      const auto& box = text_boxes_.try_emplace(i, window_.get(), client_rect_of(i), *c.layout, c.text).first->second;
      tooltips_->add_window(box.hwnd(), c.tooltip);
    }
  }

  for (int i = 0; i < count; ++i) {
    const ControlState& c = controls[i];
    // Area ids are the control index plus one, so control 0 has area 1. tooltip_changed and
    // image_changed must use the same offset to reach the area.
    if (is_windowless(c.layout->kind)) tooltips_->add_area(i + 1, client_rect_of(i), c.tooltip);
    if (c.layout->kind == ControlKind::Timer && c.enabled)
      start_timer(window_.get(), i, c.interval_ms, timer_procedure);
  }
}

RECT Win32Window::client_rect_of(int control) const {
  const Rect r = pixel_rect(state_.controls[control], tx_, ty_);
  return {r.left, r.top, r.right, r.bottom};
}

// Gives null when the tab order is empty or its first control has no child window; show and
// on_activate then leave the focus alone.
HWND Win32Window::first_in_tab_order() const {
  const std::vector<int> order = tab_order(state_);
  if (order.empty()) return nullptr;
  if (const auto box = boxes_.find(order.front()); box != boxes_.end()) return box->second.hwnd();
  if (const auto box = text_boxes_.find(order.front()); box != text_boxes_.end()) return box->second.hwnd();
  return nullptr;
}

Hwnd Win32Window::hwnd() const { return from_hwnd(window_.get()); }

void Win32Window::show() {
  if (!state_.layout->visible) return;
  if (!shown_before_) {
    // Centred on the screen at the first showing; the layout keeps no position.
    shown_before_ = true;
    RECT frame{};
    ::GetWindowRect(window_.get(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(window_.get(), nullptr, centred(0, ::GetSystemMetrics(SM_CXSCREEN), width),
                   centred(0, ::GetSystemMetrics(SM_CYSCREEN), height), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(window_.get(), SW_SHOW);
  ::SetForegroundWindow(window_.get());
  const HWND focus = ::GetFocus();
  // A focus already inside the window stays where it is; otherwise the first control in tab order
  // gets it.
  if (focus == nullptr || !::IsChild(window_.get(), focus)) {
    if (const HWND first = first_in_tab_order()) ::SetFocus(first);
  }
}

void Win32Window::caption_changed() {
  const std::wstring caption = utf16(state_.caption);
  ::SetWindowTextW(window_.get(), caption.c_str());
}

void Win32Window::picture_changed() { ::InvalidateRect(window_.get(), nullptr, FALSE); }

void Win32Window::window_state_changed(int state) {
  ::ShowWindow(window_.get(), state == 1 ? SW_MINIMIZE : state == 2 ? SW_MAXIMIZE : SW_RESTORE);
}

void Win32Window::text_changed(int control) {
  if (const auto found = text_boxes_.find(control); found != text_boxes_.end()) {
    found->second.set_text(state_.controls[control].text);
  }
}

// Reads the live text box, since the user's edits are not written back to the state; a control
// without a box answers with its stored text.
std::string Win32Window::text(int control) {
  const auto found = text_boxes_.find(control);
  return found != text_boxes_.end() ? found->second.text() : state_.controls[control].text;
}

void Win32Window::tooltip_changed(int control) {
  const std::string& text = state_.controls[control].tooltip;
  if (const auto found = text_boxes_.find(control); found != text_boxes_.end()) {
    tooltips_->set_window_text(found->second.hwnd(), text);
  } else if (is_windowless(state_.controls[control].layout->kind)) {
    tooltips_->set_area_text(control + 1, text);
  }
}

void Win32Window::image_changed(int control) {
  // The rectangle is computed afresh from the state, so that the tip follows an image that has
  // moved.
  tooltips_->move_area(control + 1, client_rect_of(control));
  ::InvalidateRect(window_.get(), nullptr, FALSE);
}

void Win32Window::back_color_changed(int control) {
  const std::optional<Color> back = state_.controls[control].back;
  // Until the program sets a colour there is nothing to apply, and the control keeps the look it
  // was created with.
  if (!back) return;
  if (const auto box = boxes_.find(control); box != boxes_.end()) box->second.clear(*back);
  if (const auto box = text_boxes_.find(control); box != text_boxes_.end()) box->second.set_back(*back);
}

Hdc Win32Window::hdc(int control) {
  const auto found = boxes_.find(control);
  return found != boxes_.end() ? from_hdc(found->second.hdc()) : 0;
}

void Win32Window::timer_changed(int control) {
  const ControlState& c = state_.controls[control];
  if (c.enabled) {
    start_timer(window_.get(), control, c.interval_ms, timer_procedure);
  } else {
    stop_timer(window_.get(), control);
  }
}

// Paints from back to front: black, then the skin, then the images in paint order. A picture that
// is not found is skipped, so whatever lies beneath it shows.
void Win32Window::paint_surface(HDC target) const {
  RECT client{};
  ::GetClientRect(window_.get(), &client);
  ::FillRect(target, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  if (const PictureBits* skin = find_picture(state_.picture.resource())) draw_picture(target, *skin, 0, 0);
  for (const int i : image_paint_order(state_)) {
    if (const PictureBits* picture = find_picture(state_.controls[i].picture.resource())) {
      const RECT place = client_rect_of(i);
      draw_picture(target, *picture, place.left, place.top);
    }
  }
}

LRESULT Win32Window::on_paint() {
  PAINTSTRUCT paint{};
  const HDC target = ::BeginPaint(window_.get(), &paint);
  RECT client{};
  ::GetClientRect(window_.get(), &client);
  // Composed off screen first, so that the glyphs never flicker over the bare skin.
  const OwnedMemoryDc buffer(::CreateCompatibleDC(target));
  const OwnedBitmap bitmap(::CreateCompatibleBitmap(target, client.right, client.bottom));
  {
    // The inner block ends the selection before the bitmap and the memory context are destroyed,
    // because GDI does not delete a bitmap that is still selected into a context.
    const Selected selected(buffer.get(), bitmap.get());
    paint_surface(buffer.get());
    const RECT& area = paint.rcPaint;  // what was exposed or invalidated, no more
    ::BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, buffer.get(), area.left,
             area.top, SRCCOPY);
  }
  ::EndPaint(window_.get(), &paint);
  return 0;
}

int Win32Window::windowless_at(LPARAM where) const {
  const POINT p = point_of(where);
  return hit_test(state_, p.x, p.y, tx_, ty_, false);
}

// A press on the bare surface reaches the window at once; on an image or a label, the left
// button's release over the same control makes its click.
LRESULT Win32Window::on_button_down(LPARAM where, bool left) {
  const int hit = windowless_at(where);
  // A right or middle press stores -1 and so abandons a left press still waiting for its release.
  pressed_ = left ? hit : -1;
  if (hit < 0) raise(state_, -1, Event::MouseDown);
  return 0;
}

LRESULT Win32Window::on_left_button_up(LPARAM where) {
  const int hit = windowless_at(where);
  // Cleared before raise, whatever the outcome. Pressed on control 3 and released over 5 gives no
  // click; released over 3, it raises Click for 3.
  const int pressed = std::exchange(pressed_, -1);
  if (pressed >= 0 && hit == pressed) raise(state_, hit, Event::Click);
  return 0;
}

// The second press of a double-click is the double-click, of the bare surface or of the
// control under it; the control's click came with the first press alone.
LRESULT Win32Window::on_left_double_click(LPARAM where) {
  const int hit = windowless_at(where);
  // The release after the second press then finds -1 and adds no further Click. A hit of -1 passes
  // to raise as the window's background.
  pressed_ = -1;
  raise(state_, hit, Event::DblClick);
  return 0;
}

LRESULT Win32Window::on_timer(WPARAM timer_id) {
  const int control = timer_control(timer_id);
  if (control < 0 || control >= static_cast<int>(state_.controls.size())) return 0;
  const ControlState& c = state_.controls[control];
  // A tick already queued can still arrive after its timer was stopped, hence the check of
  // enabled. The reference c must not be used once raise has returned.
  if (c.layout->kind == ControlKind::Timer && c.enabled) raise(state_, control, Event::Tick);
  // The tick's drawing reaches the screen now; the handler may have taken this window down.
  PictureBoxWindow::settle_all();
  return 0;
}

LRESULT Win32Window::on_close() {
  // The unload may destroy this window: nothing may follow it here.
  request_unload(state_);
  return 0;
}

// Like a dialog: the focus leaves with the window and comes back to where it was.
LRESULT Win32Window::on_activate(WPARAM wparam, LPARAM lparam) {
  const HWND focus = ::GetFocus();
  if (LOWORD(wparam) == WA_INACTIVE) {
    if (focus != nullptr && ::IsChild(window_.get(), focus)) last_focus_ = focus;
    return ::DefWindowProcW(window_.get(), WM_ACTIVATE, wparam, lparam);
  }
  if (HIWORD(wparam) != 0) return 0;  // minimised
  // The remembered child may have been destroyed in the meantime, so its handle is checked before
  // use, with the first control in tab order as the fallback.
  const HWND target = last_focus_ != nullptr && ::IsWindow(last_focus_) ? last_focus_ : first_in_tab_order();
  if (target != nullptr && (focus == nullptr || !::IsChild(window_.get(), focus))) ::SetFocus(target);
  return 0;
}

LRESULT Win32Window::on_control_colour(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND child = reinterpret_cast<HWND>(lparam);
  for (const auto& [control, box] : text_boxes_) {
    if (box.hwnd() != child) continue;
    // A null brush means the box has no colours of its own to give; the search then runs out and
    // the system's default colours apply.
    if (const HBRUSH brush = box.colours(reinterpret_cast<HDC>(wparam))) return reinterpret_cast<LRESULT>(brush);
  }
  return ::DefWindowProcW(window_.get(), message, wparam, lparam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      return on_paint();
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole surface
    case WM_LBUTTONDOWN:
      return on_button_down(lparam, true);
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    // Because of CS_DBLCLKS, the second of two quick presses arrives as a double-click message; it
    // counts here as one more press, or it would be lost.
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      return on_button_down(lparam, false);
    case WM_LBUTTONUP:
      return on_left_button_up(lparam);
    case WM_LBUTTONDBLCLK:
      return on_left_double_click(lparam);
    case WM_TIMER:
      return on_timer(wparam);
    case WM_CLOSE:
      return on_close();
    case WM_ACTIVATE:
      return on_activate(wparam, lparam);
    case WM_CTLCOLOREDIT:
      return on_control_colour(message, wparam, lparam);
    default:
      return ::DefWindowProcW(window_.get(), message, wparam, lparam);
  }
}

void CALLBACK Win32Window::timer_procedure(HWND hwnd, UINT message, UINT_PTR timer_id, DWORD time) {
  (void)message;
  (void)time;
  // A tick that comes when the window has no object behind it is dropped.
  if (Win32Window* const form = form_of(hwnd)) form->on_timer(timer_id);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Win32Window* const form = form_of(hwnd);
  return form != nullptr ? form->handle(message, wparam, lparam) : ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace win32

// The window calls of user32, passed straight to the system.

bool SetWindowPos(Hwnd hwnd, Hwnd insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  return ::SetWindowPos(win32::to_hwnd(hwnd), win32::to_hwnd(insert_after), x, y, cx, cy, flags) != FALSE;
}

// After a successful call the system owns the region: the caller must neither use nor delete it
// any more.
int SetWindowRgn(Hwnd hwnd, Hrgn region, bool redraw) {
  return ::SetWindowRgn(win32::to_hwnd(hwnd), win32::to_hrgn(region), redraw ? TRUE : FALSE);
}

bool ReleaseCapture() { return ::ReleaseCapture() != FALSE; }

std::intptr_t SendMessageA(Hwnd hwnd, std::uint32_t message, std::intptr_t wparam, std::intptr_t lparam) {
  return ::SendMessageA(win32::to_hwnd(hwnd), message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
}

// The window keeps a reference to the state, which must therefore outlive it and stay at its
// address.
std::unique_ptr<NativeWindow> create_native_window(WindowState& window) {
  return std::make_unique<win32::Win32Window>(window);
}

}  // namespace platform
