#pragma once

// A window's frames drawn ahead, over X: the frame queue with its canvas of the window's
// picture boxes, the Present link opened once the window is up, and the queue's sending
// before each wait of the event loop.

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/x11/x11_cell_painter.h"
#include "platform/x11/x11_frame_canvas.h"
#include "platform/x11/x11_frame_queue.h"
#include "platform/x11/x11_picture_box.h"

namespace platform::x11 {

class WindowFrames final : public FrameCanvas {
 public:
  explicit WindowFrames(std::vector<PictureBoxWidget*> boxes);
  ~WindowFrames() override;
  WindowFrames(const WindowFrames&) = delete;
  WindowFrames& operator=(const WindowFrames&) = delete;

  FrameQueue& queue() { return queue_; }
  // The window was mapped or unmapped.
  void set_mapped(::Window window, bool mapped);

  std::size_t boxes() const override { return boxes_.size(); }
  Rect place(std::size_t box) const override;
  const Picture& picture(std::size_t box) const override { return boxes_[box]->picture(); }
  std::uint64_t window_draws(std::size_t box) const override { return boxes_[box]->window_draws(); }
  void draw_into(std::size_t box, Picture* frame) override { boxes_[box]->context().draw_into(frame); }
  std::unique_ptr<FramePixmap> new_pixmap(std::size_t box) override;
  void render(std::size_t box, const std::optional<Picture>& had, const Picture& want,
              const FramePixmap& pixmap) override;
  void show(std::size_t box, const Picture& picture) override { boxes_[box]->show_picture(picture); }
  void presented_until(std::int64_t monotonic_us) override;
  std::uint32_t tick_now() const override;
  void link_wanted() override;

 private:
  static void open_link(void* frames);
  static void send_check(void* frames);

  std::vector<PictureBoxWidget*> boxes_;
  // Each box's painter for frames, with room of its own: the box's is kept for its image.
  std::vector<CellPainter> painters_;
  ::Window window_ = 0;
  FrameQueue queue_;  // last: it leaves the boxes their own pictures as it goes
};

}  // namespace platform::x11
