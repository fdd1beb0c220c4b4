#pragma once

// A window's read-out frames drawn ahead: each tick's frame of every picture box composed
// into one pixmap spanning the boxes and queued with the Present extension for the first
// refresh after that tick, so that the program can draw a second of frames at once and
// sleep. A frame drawn again, or frames dropped, take back what is queued by a present of
// the whole boxes for the same refresh, which the server copies after the earlier one.

#include <FL/x.H>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_timeline.h"
#include "platform/owned.h"
#include "platform/x11/x11_picture_box.h"
#include "platform/x11/x11_present.h"
#include "platform/x11/x11_present_book.h"

namespace platform::x11 {

class FrameQueue {
 public:
  explicit FrameQueue(std::vector<PictureBoxWidget*> boxes);
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // The window was mapped or unmapped; frames are taken only while it is mapped.
  void set_mapped(::Window window, bool mapped);
  int frames_ahead() const;
  void begin(std::uint32_t tick);
  void end();
  // No frame queued for a tick after `tick` shows: the screen keeps the frame of `tick`.
  void drop_after(std::uint32_t tick);
  // What was drawn, dropped or drawn again since the last send, queued; also done before
  // each wait of the event loop.
  void send();
  // A box cleared outside a frame, to be drawn at once: it replaces on the screen every
  // frame that has come.
  void drawn_at_once();
  // Before a repaint of the window: each box's image becomes its frame due now.
  void show_due();

 private:
  using Picture = PictureBoxWidget::Picture;
  // A tick's frame: each box's picture.
  struct Frame {
    std::vector<Picture> boxes;
    bool sent = false;
  };
  using Frames = FrameTimeline<Frame>;
  // A pixmap of the pool, with what it holds of each box.
  struct Slot {
    Owned<Fl_Offscreen, free_pixmap> pixmap;
    std::vector<std::optional<Picture>> holds;
  };
  // A present to make, of a pixmap of the pool; of only the rectangles changed where given.
  struct Present {
    std::size_t slot;
    std::uint32_t tick;
    std::uint64_t msc;
    std::optional<std::vector<Rect>> changed;
  };

  static void open_link(void* queue);
  void learn_clock();
  static void send_check(void* queue);
  bool cover_stale(std::vector<Present>& presents);
  // The pool's pixmap for a present for `tick` (present_book.h), made where new.
  std::optional<std::size_t> take_slot(std::uint32_t tick);
  void read_reports();
  void turn_off(const std::string& why);
  void compose(Slot& slot, const std::vector<Picture>& boxes);
  // Where the frame after differs from the one before, in the pixmaps' coordinates.
  std::vector<Rect> changed_since(const std::vector<Picture>& before, const std::vector<Picture>& after);
  // Presents a pixmap already counted as held for this present; of only the rectangles
  // changed where given.
  void queue(std::size_t slot, std::uint32_t tick, std::uint64_t msc, const std::vector<Rect>* changed);
  // The refresh for a tick: where a present for it is queued already, else from the clock.
  std::uint64_t msc_for(std::uint32_t tick) const;
  // Each box's picture as the screen shows it at `tick`.
  std::vector<Picture> shown_at(std::uint32_t tick) const;

  std::vector<PictureBoxWidget*> boxes_;
  Rect area_;  // the boxes' bounding rectangle in the window
  std::unique_ptr<PresentLink> link_;
  bool off_ = false;  // for good
  bool mapped_ = false;
  ::Window window_ = 0;
  std::int64_t learning_since_us_ = 0;  // when the clock was last asked for
  Frames frames_;                       // the one due now and those to come
  std::vector<Slot> pool_;              // by the book's slots
  PresentBook book_;                    // presents not yet shown, each holding a pixmap of the pool
  std::optional<std::uint32_t> open_;
  std::optional<std::uint32_t> shown_in_boxes_;  // the tick of the frame the boxes' images took last
};

}  // namespace platform::x11
