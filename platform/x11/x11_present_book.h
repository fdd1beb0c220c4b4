#pragma once

// The presents of frames drawn ahead that the X server has yet to report, and the pools of
// pixmaps they hold, one pool for each picture box: which pixmap and which refresh a present
// takes, so that one drawn again replaces what is queued for its tick, and which presents a
// drop leaves to be covered. No X call here: the frame queue makes the presents, and the
// rules are tested without a server.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/x11_present_port.h"

namespace platform::x11 {

class PresentBook {
 public:
  struct Queued {
    std::uint32_t serial = 0;
    std::size_t slot = 0;
    std::uint32_t tick = 0;
    std::uint64_t msc = 0;
    bool reports = false;  // the server is to report it, and so the presents made before it
    bool stale = false;    // its frame dropped since: to be covered at its refresh
  };

  // Up to most_slots pixmaps of one box in use at once; more means the server is not giving
  // them back.
  explicit PresentBook(std::size_t most_slots) : most_slots_(most_slots) {}

  // The box's pixmap for a present for `tick`, counted as held by it: that of the box's
  // present queued last for the tick, where only presents for that tick hold it (drawn anew,
  // it makes them copy the new picture too: the server may take two presents for one refresh
  // apart, in either order); else one of the box's given back, last taken for a tick most
  // like this one; else a new one (the index slots() had). Nullopt when every pixmap of the
  // most allowed for the box is held.
  std::optional<std::size_t> take_slot(std::size_t box, std::uint32_t tick);
  std::size_t slots() const { return presents_.size(); }
  std::size_t box_of(std::size_t slot) const { return boxes_[slot]; }

  // The refresh for a present for `tick`: that of a present still queued for the tick, which
  // it then replaces; else `from_clock`, but never before a present of an earlier tick.
  std::uint64_t msc_for(std::uint32_t tick, std::uint64_t from_clock) const;

  // A present made, holding the pixmap that take_slot gave it; `reports` where it asked for a
  // report.
  void queued(std::uint32_t serial, std::size_t slot, std::uint32_t tick, std::uint64_t msc, bool reports);
  // Reported shown: it and every present made before it for its refresh or an earlier one
  // are done; skipped: it alone. A pixmap is free again once no present left holds it.
  void reported(const PresentReport& report);
  // Frames after `tick` dropped: the presents queued for them are stale.
  void drop_after(std::uint32_t tick);
  bool any_stale() const;
  // The stale presents, no longer stale: each is to be covered, or replaced by a frame drawn
  // again for its tick.
  std::vector<Queued> take_stale();
  // Nothing can be timed: the stale presents are left as they are.
  void forget_stale();

  const std::vector<Queued>& queue() const { return queued_; }
  // Nothing queued any more, every pixmap free.
  void clear();

 private:
  std::optional<std::size_t> likest_free(std::size_t box, std::uint32_t tick) const;

  std::size_t most_slots_;
  std::vector<int> presents_;         // by slot: presents that hold it and are not yet reported
  std::vector<std::uint32_t> ticks_;  // by slot: the tick it was last taken for
  std::vector<std::size_t> boxes_;    // by slot: the box whose pixmap it is
  std::vector<Queued> queued_;        // in the order made
};

}  // namespace platform::x11
