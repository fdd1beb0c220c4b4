#pragma once

// What the frame queue asks of the window it draws ahead for (the picture boxes over X in
// WindowFrames, a recording stand-in in the tests): the boxes' places and own pictures, the
// program's drawing sent into a frame, pixmaps of a box's size and its pictures rendered into
// them, the boxes shown a frame for a repaint, and the tick counter.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/types.h"
#include "platform/x11/x11_picture.h"

namespace platform::x11 {

// A pixmap of one box's size, given back to the server when its owner lets it go.
class FramePixmap {
 public:
  virtual ~FramePixmap() = default;
  virtual unsigned long id() const = 0;
};

class FrameCanvas {
 public:
  virtual ~FrameCanvas() = default;

  virtual std::size_t boxes() const = 0;
  // Where the box lies in the window: its pixmaps are presented there.
  virtual Rect place(std::size_t box) const = 0;
  // The box's own picture, as the program drew it outside frames.
  virtual const Picture& picture(std::size_t box) const = 0;
  // How many times the box has put its own image on the window (a change drawn at once, a
  // repaint): what its frames presented left there is gone.
  virtual std::uint64_t window_draws(std::size_t box) const = 0;
  // The program's clearing and drawing on the box go into `frame`; nullptr gives them back
  // to the box.
  virtual void draw_into(std::size_t box, Picture* frame) = 0;

  virtual std::unique_ptr<FramePixmap> new_pixmap(std::size_t box) = 0;
  // Renders `want` into the box's pixmap, which holds `had` (nullopt: anything).
  virtual void render(std::size_t box, const std::optional<Picture>& had, const Picture& want,
                      const FramePixmap& pixmap) = 0;

  // For a repaint: the box's image becomes a frame's picture.
  virtual void show(std::size_t box, const Picture& picture) = 0;
  // Frames presented may be what the window shows until this monotonic time (microseconds).
  virtual void presented_until(std::int64_t monotonic_us) = 0;

  virtual std::uint32_t tick_now() const = 0;
  // The window is mapped and the queue has no link to Present: one is to be opened, and
  // given with FrameQueue::open.
  virtual void link_wanted() = 0;
};

}  // namespace platform::x11
