#pragma once

// The form-and-control layer: windows created from a layout, their controls and timers,
// and the events they raise. Every event arrives on the one user-interface thread, one at
// a time, and none before the start sequence has returned to the event loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/form_layout.h"
#include "platform/types.h"

namespace platform {

// A picture resource of the program. Pictures are shared: assigning one copies nothing.
class Picture {
 public:
  Picture() = default;
  explicit Picture(std::string_view resource) : resource_(resource) {}
  std::string_view resource() const { return resource_; }
  bool empty() const { return resource_.empty(); }
  friend bool operator==(const Picture&, const Picture&) = default;

 private:
  std::string_view resource_;
};

enum class Event { Click, DblClick, MouseDown, Tick, Change };  // Change: a text box's text, by the user
inline constexpr int kEventCount = 5;

using Handler = std::function<void()>;
using UnloadHandler = std::function<void(int& cancel)>;

struct WindowState;
class Window;

// Handles to the controls of a window; cheap to copy, valid as long as the window object.
class ControlHandle {
 public:
  int index() const { return index_; }

 protected:
  friend class Window;
  ControlHandle(WindowState& window, int index) : window_(&window), index_(index) {}
  WindowState* window_;
  int index_;
};

class PictureBox : public ControlHandle {
 public:
  void set_back_color(Color color) const;  // clears the persistent image to it and repaints
  Hdc hdc() const;                         // draws into the persistent image

 private:
  friend class Window;
  using ControlHandle::ControlHandle;
};

class TextBox : public ControlHandle {
 public:
  std::string text() const;
  void set_text(std::string text) const;
  void set_tooltip(std::string text) const;
  void set_back_color(Color color) const;

 private:
  friend class Window;
  using ControlHandle::ControlHandle;
};

class Image : public ControlHandle {
 public:
  Picture picture() const;
  void set_picture(Picture picture) const;
  float top() const;  // twips
  void set_top(float twips) const;
  void set_tooltip(std::string text) const;

 private:
  friend class Window;
  using ControlHandle::ControlHandle;
};

class Label : public ControlHandle {
 public:
  void set_tooltip(std::string text) const;

 private:
  friend class Window;
  using ControlHandle::ControlHandle;
};

class Timer : public ControlHandle {
 public:
  void set_enabled(bool enabled) const;
  // A running timer counts its new interval from now on.
  void set_interval(int ms) const;
  int interval() const;

 private:
  friend class Window;
  using ControlHandle::ControlHandle;
};

class Window {
 public:
  explicit Window(const WindowLayout& layout);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handlers are bound before the window is loaded.
  void on_load(Handler handler);
  void on_unload(UnloadHandler handler);
  void on(const ControlHandle& control, Event event, Handler handler);
  // The window itself: double-click and press on its bare background.
  void on_background(Event event, Handler handler);

  // Creates the window and its controls hidden, starts the enabled timers, raises the
  // load event and returns after its handler.
  void load();
  // Makes a loaded window visible and active, modeless and without owner.
  void show();
  // Raises the unload event, then destroys the window; a running handler runs on.
  void unload();

  Hwnd hwnd() const;
  std::string caption() const;
  void set_caption(std::string caption);
  Picture picture() const;
  void set_picture(Picture picture);
  void set_window_state(int state);  // 0 normal, 1 minimised, 2 maximised

  // Frames drawn ahead. frames_ahead() is how many display ticks ahead the window takes
  // frames: 0 when it is not loaded or the screen cannot show a frame at its own time.
  int frames_ahead() const;
  // Runs draw() with the picture boxes' set_back_color and drawing through hdc() going into
  // the frame that the screen shows from the tick reading `tick` on; a box's new frame
  // starts as its frame before. The frames are sent once the handler has returned.
  void draw_frame(std::uint32_t tick, const std::function<void()>& draw);
  // No frame queued for a tick later than `tick` is shown: the screen keeps what it shows
  // at `tick` until the program draws again.
  void drop_frames_after(std::uint32_t tick);
  // No frame after `tick` is shown, from now on: what is queued is taken back at once.
  void freeze_frames_after(std::uint32_t tick);

  // The control of that name and kind in the layout; throws, naming the window and the
  // control, when there is none. Resolve once, when the window object is built.
  PictureBox picture_box(std::string_view name);
  TextBox text_box(std::string_view name);
  Image image(std::string_view name);
  Label label(std::string_view name);
  Timer timer(std::string_view name);

  WindowState& state() { return *state_; }
  const WindowState& state() const { return *state_; }

 private:
  int index_of(std::string_view name, ControlKind kind) const;
  std::unique_ptr<WindowState> state_;
};

// Stops the program at once; no further event of any window is raised.
void end();

}  // namespace platform
