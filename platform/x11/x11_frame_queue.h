#pragma once

// A window's read-out frames drawn ahead: each tick's picture of a picture box composed into
// a pixmap of the box's size and queued with the Present extension for the first refresh
// after that tick, so that the program can draw seconds of frames at once and sleep. A box
// is presented only at the ticks where what the screen is to show there changes: the clock,
// drawn every tick, changes once a second. A frame drawn again, or frames dropped, take back
// what is queued by a present of the whole box for the same refresh, which the server copies
// after the earlier one.
//
// The queue owns the frames and their pixmaps; it reaches the boxes and the server only
// through the canvas and the port, so that its rules run without an X server.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_timeline.h"
#include "platform/x11/x11_frame_canvas.h"
#include "platform/x11/x11_picture.h"
#include "platform/x11/x11_present_book.h"
#include "platform/x11/x11_present_port.h"

namespace platform::x11 {

class FrameQueue {
 public:
  // Five seconds of display ticks and one more, so that a wake-up a little late still finds
  // the coming tick queued.
  static constexpr int kFramesAhead = 51;
  // Frames are timed no further ahead than the screen's rate has been measured over: one
  // tick ahead for each tick's time of it.
  static constexpr std::int64_t kClockPerFrameUs = 100'000;
  // A batch's report is of the frame this long before its last.
  static constexpr std::int64_t kReportAheadUs = 200'000;
  // Reports later than this after their refresh, two of them, mean that none are coming.
  static constexpr std::int64_t kReportsLateUs = 2'000'000;
  // More pixmaps of a box than this in use at once: the server is not giving them back. A
  // batch holds one a frame; frames dropped while drawing ahead stops (the window unmapped,
  // the clock learnt anew) leave up to a batch of covers queued under the next batch; and a
  // few of those shown have their reports on the way.
  static constexpr std::size_t kMostSlots = 2 * kFramesAhead + 8;
  // A frame goes to the first refresh this long after its tick, so that the server's refresh
  // a moment off the program's reckoning never shows it before the tick.
  static constexpr std::int64_t kNoSoonerUs = 2000;

  explicit FrameQueue(FrameCanvas& canvas);
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // The window was mapped or unmapped; frames are taken only while it is mapped.
  void set_mapped(bool mapped);
  // The link asked for with FrameCanvas::link_wanted; null where there is none, with why.
  void open(std::unique_ptr<PresentPort> link, const std::string& why);
  bool wants_link() const { return !off_ && mapped_ && !link_; }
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
  // A tick's frame: each box's picture.
  struct Frame {
    std::vector<Picture> boxes;
    bool sent = false;
  };
  using Frames = FrameTimeline<Frame>;
  // A pixmap of a box's pool (the book knows which), with what it holds.
  struct Slot {
    std::unique_ptr<FramePixmap> pixmap;
    std::optional<Picture> holds;
  };
  // A present to make, of a pixmap of the pool.
  struct Present {
    std::size_t slot;
    std::uint32_t tick;
    std::uint64_t msc;
  };
  // What a box's presents leave on the window from each tick on; nullopt where that is not
  // known (the box put its own image there since).
  using OnWindow = FrameTimeline<std::optional<Picture>>;

  void learn_clock();
  // Whether the link has stopped reporting, turned off if so.
  bool reports_lost(std::int64_t now);
  bool cover_stale(std::vector<Present>& presents);
  // The box's images put on the window since the last look: nothing presented before is
  // known to show.
  void note_window_draws(std::uint32_t now);
  // Whether the box's presents leave `picture` on the window at `tick`.
  bool shows(std::size_t box, std::uint32_t tick, const Picture& picture) const;
  // A present of the box's picture for `tick`, at refresh `msc`; false where the pool ran out.
  bool add(std::vector<Present>& presents, std::size_t box, std::uint32_t tick, std::uint64_t msc,
           const Picture& picture);
  // The box's pixmap for a present for `tick` (x11_present_book.h), made where new.
  std::optional<std::size_t> take_slot(std::size_t box, std::uint32_t tick);
  void read_reports();
  void turn_off(const std::string& why);
  void compose(std::size_t slot, const Picture& picture);
  // Presents a pixmap already counted as held for this present.
  void queue(const Present& present, bool report);
  // The monotonic time of a tick reading, which counts the boot-time clock's milliseconds.
  std::int64_t time_of_tick(std::uint32_t tick) const;
  // The refresh for a tick: where a present for it is queued already, else from the clock.
  std::uint64_t msc_for(std::uint32_t tick) const;
  // Each box's picture as the screen shows it at `tick`.
  std::vector<Picture> shown_at(std::uint32_t tick) const;

  FrameCanvas& canvas_;
  std::unique_ptr<PresentPort> link_;
  bool off_ = false;  // for good
  bool mapped_ = false;
  std::int64_t learning_since_us_ = 0;       // when the clock was last asked for
  Frames frames_;                            // the one due now and those to come
  std::vector<Slot> pool_;                   // by the book's slots
  PresentBook book_;                         // presents not yet shown, each holding a pixmap of the pool
  std::vector<OnWindow> on_window_;          // by box
  std::vector<std::uint64_t> window_draws_;  // by box, as last looked at
  std::optional<std::uint32_t> open_;
  std::optional<std::uint32_t> shown_in_boxes_;  // the tick of the frame the boxes' images took last
};

}  // namespace platform::x11
