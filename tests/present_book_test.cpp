#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/x11/x11_present_book.h"

namespace tavrelon::testing {
namespace {

using platform::x11::PresentBook;

constexpr std::uint32_t kWrap = 4294967200u;  // 96 ms before the counter wraps

// In place of the X server: a refresh every 16 ms of the tick counter, a serial for every
// present, and each present reported when its refresh has come.
struct StandIn {
  PresentBook book{4};
  std::uint32_t next_serial = 1;

  static std::uint64_t refresh_of(std::uint32_t tick) { return 1000 + (tick - kWrap) / 16; }

  // A frame for the tick, as the frame queue presents it: the book's pixmap and refresh.
  std::optional<std::size_t> present(std::uint32_t tick, bool reports = false, std::size_t box = 0) {
    const std::optional<std::size_t> slot = book.take_slot(box, tick);
    if (slot) book.queued(next_serial++, *slot, tick, book.msc_for(tick, refresh_of(tick)), reports);
    return slot;
  }
  void report_through(std::uint64_t msc) {
    std::vector<std::uint32_t> shown;
    for (const PresentBook::Queued& q : book.queue()) {
      if (q.msc <= msc) shown.push_back(q.serial);
    }
    for (const std::uint32_t serial : shown) book.reported({serial, true, msc});
  }
  std::vector<std::uint32_t> ticks_queued() const {
    std::vector<std::uint32_t> ticks;
    for (const PresentBook::Queued& q : book.queue()) ticks.push_back(q.tick - kWrap);
    return ticks;
  }
};

TEST(PresentBook, AFrameDrawnAgainReplacesThePresentQueuedForItsTick) {
  StandIn server;
  ASSERT_EQ(server.present(kWrap), 0u);
  ASSERT_EQ(server.present(kWrap + 100), 1u);  // across the wrap
  const std::uint64_t queued_at = server.book.queue().back().msc;

  // Drawn again (a restart): the same pixmap and the same refresh, whatever the clock says now.
  EXPECT_EQ(server.book.take_slot(0, kWrap + 100), 1u);
  EXPECT_EQ(server.book.msc_for(kWrap + 100, queued_at + 3), queued_at);
  // A later tick never goes before a present of an earlier one.
  EXPECT_EQ(server.book.msc_for(kWrap + 200, queued_at - 1), queued_at);
  EXPECT_EQ(server.book.msc_for(kWrap + 200, queued_at + 2), queued_at + 2);
}

TEST(PresentBook, ReportsGiveThePixmapsBackAndAServerThatKeepsThemIsFound) {
  StandIn server;
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(server.present(kWrap + i * 100), i);
  EXPECT_EQ(server.present(kWrap + 400), std::nullopt) << "every pixmap held";
  // Each box has a pool of its own, neither taken from nor counted with the other's.
  EXPECT_EQ(server.present(kWrap + 400, false, 1), 4u);

  server.book.reported({12345, true, 5000});  // not one of the book's: nothing changes
  EXPECT_EQ(server.book.queue().size(), 5u);
  server.report_through(StandIn::refresh_of(kWrap + 100));
  EXPECT_EQ(server.book.queue().size(), 3u);
  EXPECT_EQ(server.present(kWrap + 400), 0u) << "the first given back";
  EXPECT_EQ(server.present(kWrap + 500, false, 1), 5u) << "the other box's still held";
  EXPECT_EQ(server.book.slots(), 6u);

  server.book.clear();
  EXPECT_TRUE(server.book.queue().empty());
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_NE(server.present(kWrap + 500 + i * 100), std::nullopt) << "all free";
}

// The fast digit changes every frame: of the pixmaps given back, one last drawn for a tick
// with the same tenth of a second, and of those the latest, has the fewest characters to draw
// again.
TEST(PresentBook, APixmapGivenBackIsTheOneLastTakenForTheLikestTick) {
  StandIn server;
  for (const std::uint32_t tick : {200u, 100u, 1200u, 300u}) server.present(kWrap + 96 + tick);
  server.report_through(StandIn::refresh_of(kWrap + 96 + 1200));
  EXPECT_EQ(server.book.take_slot(0, 2200), 2u) << "the same tenth, the latest";
  EXPECT_EQ(server.book.take_slot(0, 1300), 3u) << "the same tenth";
  EXPECT_EQ(server.book.take_slot(0, 1250), 0u) << "no tenth the same: the first given back";
  EXPECT_EQ(server.book.slots(), 4u);
}

TEST(PresentBook, ADropLeavesThePresentsAfterItToBeCovered) {
  StandIn server;
  for (const std::uint32_t tick : {kWrap, kWrap + 100, kWrap + 200}) server.present(tick);
  server.book.drop_after(kWrap + 99);
  ASSERT_TRUE(server.book.any_stale());
  const std::vector<PresentBook::Queued> stale = server.book.take_stale();
  ASSERT_EQ(stale.size(), 2u);
  EXPECT_EQ(stale[0].tick, kWrap + 100);
  EXPECT_EQ(stale[1].tick, kWrap + 200);
  EXPECT_FALSE(server.book.any_stale()) << "taken once";

  server.book.drop_after(kWrap);
  server.book.forget_stale();  // nothing can be timed: nothing to cover
  EXPECT_FALSE(server.book.any_stale());
  EXPECT_EQ(server.book.queue().size(), 3u) << "still queued on the server";
}

// One report tells of the presents made before it for its refresh or an earlier one, which the
// server has copied by then: their pixmaps are free again. Not of those made after it, nor of
// those for a later refresh, whose pixmaps a frame drawn now would change before they show.
TEST(PresentBook, AReportShownFreesThePresentsBeforeItAndASkippedOneOnlyItself) {
  const struct {
    const char* name;
    bool shown;
    std::uint64_t msc;  // at which it was reported
    std::vector<std::uint32_t> left;
  } cases[] = {
      {"shown at its refresh", true, StandIn::refresh_of(kWrap + 200), {300, 100}},
      {"shown late, a refresh after the next present's", true, StandIn::refresh_of(kWrap + 300), {100}},
      {"skipped", false, StandIn::refresh_of(kWrap + 200), {0, 100, 300, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandIn server;
    for (const std::uint32_t tick : {0u, 100u}) server.present(kWrap + tick);
    server.present(kWrap + 300);
    server.present(kWrap + 200, true);  // the report asked for, made after a later refresh's
    server.present(kWrap + 100);        // made after the report: its refresh has come, but it may not
    const std::uint32_t reported = server.book.queue()[3].serial;
    server.book.reported({reported, c.shown, c.msc});
    EXPECT_EQ(server.ticks_queued(), c.left);
  }
}

}  // namespace
}  // namespace tavrelon::testing
