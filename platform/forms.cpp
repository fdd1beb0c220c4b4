/*
 * Keeps the state of windows and controls, carries changes down to the backend and brings events
 * back up. A Window owns its WindowState for its whole life, while the native window inside exists
 * from load to unload; a control handle is a pointer to that state and an index. A property setter
 * such as set_caption writes the state first and then tells the native window, if there is one.
 * Events come in through raise, which finds the handler by control and event. One flag for the
 * whole program, set by end, silences them.
 */
#include "platform/forms.h"

#include <stdexcept>
#include <utility>

#include "platform/window_state.h"

namespace platform {

namespace {

bool g_ended = false;

int event_index(Event event) { return static_cast<int>(event); }

void set_tooltip_of(WindowState& window, int index, std::string text) {
  window.controls[index].tooltip = std::move(text);
  if (window.native) window.native->tooltip_changed(index);
}

void set_back_color_of(WindowState& window, int index, Color color) {
  window.controls[index].back = color;
  if (window.native) window.native->back_color_changed(index);
}

std::string_view kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::Timer:
      return "timer";
    case ControlKind::PictureBox:
      return "picture box";
    case ControlKind::TextBox:
      return "text box";
    case ControlKind::Image:
      return "image";
    case ControlKind::Label:
      return "label";
  }
  return "control";
}

}  // namespace

// The state keeps pointers into the layout, which must outlive the window. Its controls have the
// layout's order and number, so one index serves both. Intervals are copied here and not in load,
// so one set before loading lasts.
Window::Window(const WindowLayout& layout) : state_(std::make_unique<WindowState>()) {
  state_->layout = &layout;
  state_->owner = this;
  state_->controls.resize(layout.controls.size());
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    state_->controls[i].layout = &layout.controls[i];
    state_->controls[i].interval_ms = layout.controls[i].interval_ms;
  }
}

// Defined here because destroying the state needs the complete WindowState, which forms.h just
// forward-declares. No unload event is raised.
Window::~Window() = default;

void Window::on_load(Handler handler) { state_->on_load = std::move(handler); }

void Window::on_unload(UnloadHandler handler) { state_->on_unload = std::move(handler); }

void Window::on(const ControlHandle& control, Event event, Handler handler) {
  // An index from another window would pick an unrelated control here.
  if (control.window_ != state_.get()) throw std::logic_error("control of another window");
  state_->controls.at(control.index()).handlers[event_index(event)] = std::move(handler);
}

void Window::on_background(Event event, Handler handler) { state_->handlers[event_index(event)] = std::move(handler); }

// A call on a loaded window does nothing, so the load event is not raised twice. Otherwise texts,
// pictures, tops, colours and timer enabling start again from the layout, replacing what was set
// before; handlers and intervals stay.
void Window::load() {
  if (state_->native) return;
  const WindowLayout& layout = *state_->layout;
  state_->caption = std::string(layout.caption);
  state_->picture = Picture(layout.picture);
  for (ControlState& c : state_->controls) {
    c.text = std::string(c.layout->text);
    c.tooltip = std::string(c.layout->tooltip);
    c.picture = Picture(c.layout->picture);
    c.top = static_cast<float>(c.layout->top);
    c.enabled = true;
    c.back.reset();
  }
  state_->native = create_native_window(*state_);
  // Runs once native is set, so that setters called by the handler reach the new window.
  if (state_->on_load && !g_ended) state_->on_load();
}

void Window::show() {
  if (state_->native && !g_ended) state_->native->show();
}

void Window::unload() {
  if (!state_->native || g_ended) return;
  int cancel = 0;
  if (state_->on_unload) state_->on_unload(cancel);
  // The handler can refuse with a nonzero cancel, or call end itself, so the flag is tested a
  // second time.
  if (g_ended || cancel != 0) return;
  // The state stays, so handles remain valid and load can create the window anew.
  state_->native.reset();
}

Hwnd Window::hwnd() const { return state_->native ? state_->native->hwnd() : 0; }

std::string Window::caption() const { return state_->caption; }

void Window::set_caption(std::string caption) {
  state_->caption = std::move(caption);
  if (state_->native) state_->native->caption_changed();
}

Picture Window::picture() const { return state_->picture; }

void Window::set_picture(Picture picture) {
  state_->picture = picture;
  if (state_->native) state_->native->picture_changed();
}

void Window::set_window_state(int state) {
  if (state_->native) state_->native->window_state_changed(state);
}

int Window::frames_ahead() const { return state_->native ? state_->native->frames_ahead() : 0; }

void Window::draw_frame(std::uint32_t tick, const std::function<void()>& draw) {
  if (!state_->native) return draw();
  // The frame is closed even when a drawing step throws, unless the window went with it.
  struct Close {
    WindowState& window;
    NativeWindow* native;
    ~Close() {
      // If draw unloaded the window, window.native is null by now and the saved pointer must not
      // be used.
      if (window.native.get() == native) native->end_frame();
    }
  };
  state_->native->begin_frame(tick);
  // Built after begin_frame, so a begin_frame that throws gets no end_frame.
  const Close close{*state_, state_->native.get()};
  draw();
}

void Window::drop_frames_after(std::uint32_t tick) {
  if (state_->native) state_->native->drop_frames_after(tick);
}

void Window::freeze_frames_after(std::uint32_t tick) {
  if (state_->native) state_->native->freeze_frames_after(tick);
}

int Window::index_of(std::string_view name, ControlKind kind) const {
  const auto& controls = state_->controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlLayout& layout = *controls[i].layout;
    if (layout.name == name && layout.kind == kind) return static_cast<int>(i);
  }
  throw std::out_of_range(std::string(state_->layout->name) + " has no " + std::string(kind_name(kind)) + " named \"" +
                          std::string(name) + "\"");
}

PictureBox Window::picture_box(std::string_view name) { return {*state_, index_of(name, ControlKind::PictureBox)}; }
TextBox Window::text_box(std::string_view name) { return {*state_, index_of(name, ControlKind::TextBox)}; }
Image Window::image(std::string_view name) { return {*state_, index_of(name, ControlKind::Image)}; }
Label Window::label(std::string_view name) { return {*state_, index_of(name, ControlKind::Label)}; }
Timer Window::timer(std::string_view name) { return {*state_, index_of(name, ControlKind::Timer)}; }

void PictureBox::set_back_color(Color color) const { set_back_color_of(*window_, index_, color); }

Hdc PictureBox::hdc() const { return window_->native ? window_->native->hdc(index_) : 0; }

std::string TextBox::text() const {
  // A loaded text box is asked itself; the stored text answers when there is no native window.
  return window_->native ? window_->native->text(index_) : window_->controls[index_].text;
}

void TextBox::set_text(std::string text) const {
  window_->controls[index_].text = std::move(text);
  if (window_->native) window_->native->text_changed(index_);
}

void TextBox::set_tooltip(std::string text) const { set_tooltip_of(*window_, index_, std::move(text)); }

void TextBox::set_back_color(Color color) const { set_back_color_of(*window_, index_, color); }

Picture Image::picture() const { return window_->controls[index_].picture; }

void Image::set_picture(Picture picture) const {
  window_->controls[index_].picture = picture;
  if (window_->native) window_->native->image_changed(index_);
}

float Image::top() const { return window_->controls[index_].top; }

void Image::set_top(float twips) const {
  // Kept in twips and unrounded; pixel_rect does the rounding, so steps smaller than a pixel are
  // not lost.
  window_->controls[index_].top = twips;
  if (window_->native) window_->native->image_changed(index_);
}

void Image::set_tooltip(std::string text) const { set_tooltip_of(*window_, index_, std::move(text)); }

void Label::set_tooltip(std::string text) const { set_tooltip_of(*window_, index_, std::move(text)); }

// Disabling before load does not last, since load enables the timer again.
void Timer::set_enabled(bool enabled) const {
  window_->controls[index_].enabled = enabled;
  if (window_->native) window_->native->timer_changed(index_);
}

void Timer::set_interval(int ms) const {
  window_->controls[index_].interval_ms = ms;
  if (window_->native) window_->native->timer_changed(index_);
}

int Timer::interval() const { return window_->controls[index_].interval_ms; }

void end() {
  // Set first, so that an event raised while end_native runs is dropped.
  g_ended = true;
  end_native();
}

bool program_ended() { return g_ended; }

void begin_program() { g_ended = false; }

void raise(WindowState& window, int control, Event event) {
  if (g_ended || !window.native) return;
  // A negative control means the window itself; an index past the end makes at throw.
  const auto& handlers = control < 0 ? window.handlers : window.controls.at(control).handlers;
  // A copy, so that a handler may rebind or unload without pulling the ground away.
  const Handler handler = handlers[event_index(event)];
  if (handler) handler();
}

// Goes through the owner, so the unload handler can still cancel.
void request_unload(WindowState& window) { window.owner->unload(); }

}  // namespace platform
