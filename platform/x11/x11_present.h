#pragma once

// The X Present extension. Frames are presented on the toolkit's connection, behind the
// drawing of their pixmaps. A report of every frame would cost the server an event each, ten
// a second: the window is listened to only around the refresh of one present a batch, whose
// report (the server has copied it, and so every present made before it for that refresh
// or an earlier one) frees the pixmaps and keeps the screen's clock. The listening is timed
// by the server, which waits for its own clock on a connection of the link's. The clock is
// first learnt on another, listening until it is known. On neither do the reports wake the
// program: they wait in the socket until it next looks. Nothing here waits for the server
// once the link is open.
//
// One window, one update region (each box's pixmap whole, in the pixmap's coordinates),
// the screen's counter of refreshes (MSC) learnt from the server's reports as pairs of a
// count and the time it was reached (UST: CLOCK_MONOTONIC in microseconds).

#include <X11/Xlib.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/owned.h"
#include "platform/types.h"
#include "platform/x11/x11_present_port.h"

namespace platform::x11 {

// The clock of the server's reports (UST), in microseconds.
std::int64_t monotonic_microseconds();

// Presents are copied, never flipped: the server is then done with the pixmap too once it
// reports a present, so no IdleNotify is asked for.
class PresentLink final : public PresentPort {
 public:
  // On the server of `display`, for `window`; the update region's rectangles are in the
  // coordinates of the pixmaps presented. Null where the server lacks Present 1.0 or XFixes
  // 2.0, with the reason in `why`.
  static std::unique_ptr<PresentLink> open(Display* display, ::Window window, const std::vector<Rect>& update,
                                           std::string& why);
  struct Key {
   private:
    friend class PresentLink;
    Key() = default;
  };
  explicit PresentLink(Key) {}
  ~PresentLink() override;
  PresentLink(const PresentLink&) = delete;
  PresentLink& operator=(const PresentLink&) = delete;

  std::int64_t now_us() const override { return monotonic_microseconds(); }
  // Asks for the counter at the next refresh and a baseline later, which gives its rate.
  void learn_clock() override;
  bool clock_known() const override { return interval_us_ > 0; }
  std::int64_t clock_span_us() const override { return span_us_; }
  std::uint64_t msc_at(std::int64_t monotonic_us) const override;
  std::int64_t time_of(std::uint64_t msc) const override;

  Presented present(unsigned long pixmap, int x, int y, std::uint64_t msc, bool report) override;
  void flush() override;

  // The server's refusals of frames go to the toolkit's handler.
  PresentReports read() override;
  const std::string& failure() const override { return failure_; }

 private:
  bool open_waits(Display* display, std::string& why);
  void listen_between(std::int64_t from_us, std::int64_t until_us);
  void fail(std::string why);
  void take(const xcb_present_complete_notify_event_t& complete, PresentReports& reports);
  void take_pair(std::uint64_t msc, std::uint64_t ust);
  void listen_to_window(bool listen);

  Owned<xcb_connection_t*, xcb_disconnect> connection_;  // for learning the clock
  Owned<xcb_connection_t*, xcb_disconnect> waits_;       // for the reports of batches
  xcb_connection_t* requests_ = nullptr;                 // the toolkit's, for the frames
  xcb_special_event_t* clock_reports_ = nullptr;         // of the window, while the clock is learnt
  xcb_special_event_t* reports_ = nullptr;               // of the window, around the reports' refreshes
  std::uint32_t window_ = 0;
  std::uint32_t clock_reports_id_ = 0;
  std::uint32_t reports_id_ = 0;
  bool listening_to_window_ = false;
  // The server's clock, a SYNC counter of milliseconds, as read at a moment of the link's.
  std::uint32_t server_time_ = 0;
  std::int64_t server_ms_at_ = 0;
  std::int64_t server_ms_from_us_ = 0;
  std::uint32_t region_ = 0;
  std::uint32_t next_serial_ = 1;
  std::string failure_;
  // The latest pair, the earlier one the rate is measured from, and the one that takes its
  // place once the baseline is long.
  std::uint64_t msc_ = 0;
  std::int64_t ust_ = 0;
  std::optional<std::pair<std::uint64_t, std::int64_t>> rate_from_;
  std::optional<std::pair<std::uint64_t, std::int64_t>> halfway_;
  double interval_us_ = 0;
  std::int64_t span_us_ = 0;
};

}  // namespace platform::x11
