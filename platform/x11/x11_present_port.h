#pragma once

// What the frame queue asks of the X Present extension (PresentLink over xcb, a stand-in in the
// tests): the screen's counter of refreshes (MSC) and its clock, a present of a pixmap at a
// refresh, and the reports of the presents that asked for one. A present is taken back by
// another for the same refresh, which the server copies after it.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::x11 {

// A present reported: shown at refresh `msc` (the server then has copied every present made
// before it for that refresh or an earlier one too), or skipped, taken back by a later one.
struct PresentReport {
  std::uint32_t serial = 0;
  bool shown = true;
  std::uint64_t msc = 0;
};
using PresentReports = std::vector<PresentReport>;

struct Presented {
  std::uint32_t serial = 0;
  bool reports = false;  // a report of it will come
};

class PresentPort {
 public:
  virtual ~PresentPort() = default;

  // The clock of the server's reports (CLOCK_MONOTONIC), in microseconds.
  virtual std::int64_t now_us() const = 0;
  // Asks for the counter anew; until it is known again nothing can be timed.
  virtual void learn_clock() = 0;
  virtual bool clock_known() const = 0;
  // How long the rate of refreshes has been measured over, in microseconds: a frame timed
  // further ahead than that may miss its refresh.
  virtual std::int64_t clock_span_us() const = 0;
  // The first refresh at or after the monotonic time (microseconds).
  virtual std::uint64_t msc_at(std::int64_t monotonic_us) const = 0;
  // When the refresh `msc` comes, in monotonic microseconds.
  virtual std::int64_t time_of(std::uint64_t msc) const = 0;

  // Queues a copy of the pixmap's update region to the window at (x, y) at refresh `msc`. A
  // report of every frame would cost the server an event each, ten a second: the frame queue
  // asks for one a batch (`report`). Says whether the report was asked for: the refresh must
  // be known to be listened for.
  virtual Presented present(unsigned long pixmap, int x, int y, std::uint64_t msc, bool report) = 0;
  virtual void flush() = 0;

  // What the server has reported since the last call; empty once the link has failed, with
  // the reason in failure().
  virtual PresentReports read() = 0;
  virtual const std::string& failure() const = 0;
};

}  // namespace platform::x11
