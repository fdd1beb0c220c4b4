/*
 * Checks a timeline of frames keyed by a 32-bit millisecond tick, with a string standing for what
 * a frame shows. The tests put frames in, then read the order back through ticks_of and the frame
 * on view at a moment through shown. Two of them use ticks around the counter's wrap, where order
 * by plain value differs from order in time; the last one fills a small timeline to see which
 * frame goes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_timeline.h"

namespace tavrelon::testing {
namespace {

using Timeline = platform::FrameTimeline<std::string>;

constexpr std::uint32_t kWrap = 4294967200u;  // 96 ms before the counter wraps

std::vector<std::uint32_t> ticks_of(const Timeline& timeline) {
  std::vector<std::uint32_t> ticks;
  for (const Timeline::Frame& f : timeline) ticks.push_back(f.tick);
  return ticks;
}

std::string shown(const Timeline& timeline, std::uint32_t tick) {
  const Timeline::Frame* const frame = timeline.shown_at(tick);
  return frame == nullptr ? "(none)" : frame->shows;
}

TEST(FrameTimeline, KeepsTickOrderAcrossTheWrapAndReplacesATicksFrame) {
  Timeline timeline;
  // Put out of order: kWrap + 100 wraps to 4 and kWrap + 200 to 104, so a sort by plain value
  // would place kWrap last.
  for (const std::uint32_t tick : {kWrap + 200, kWrap, kWrap + 100}) timeline.put(tick, "old");
  *timeline.put(kWrap + 100, "new") += "!";  // a new start draws the tick again
  EXPECT_EQ(ticks_of(timeline), (std::vector<std::uint32_t>{kWrap, kWrap + 100, kWrap + 200}));
  ASSERT_NE(timeline.find(kWrap + 100), nullptr);
  EXPECT_EQ(*timeline.find(kWrap + 100), "new!");
  EXPECT_EQ(timeline.find(kWrap + 150), nullptr);

  EXPECT_EQ(timeline.take_through(kWrap - 1), std::nullopt);
  // Removes the frames at kWrap and kWrap + 100 but hands back just the later one; the frame at
  // kWrap + 200 has not come yet and stays.
  const std::optional<Timeline::Frame> taken = timeline.take_through(kWrap + 150);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->tick, kWrap + 100);
  EXPECT_EQ(taken->shows, "new!") << "the latest of those taken";
  EXPECT_EQ(ticks_of(timeline), std::vector<std::uint32_t>{kWrap + 200}) << "past the wrap, still in order";

  timeline.drop_after(kWrap + 199);
  EXPECT_TRUE(timeline.empty());
}

TEST(FrameTimeline, ShowsEachFrameFromItsTickUntilTheNext) {
  Timeline timeline;
  timeline.put(kWrap, "a");
  timeline.put(kWrap + 100, "b");
  timeline.put(kWrap + 200, "c");
  const struct {
    std::uint32_t at;
    const char* shows;
  } cases[] = {
      {kWrap - 1, "(none)"}, {kWrap, "a"}, {kWrap + 99, "a"}, {kWrap + 100, "b"}, {kWrap + 250, "c"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(timeline, c.at), c.shows) << c.at;

  // Of the frames come by then, only the latest is kept, so what shows stays the same.
  timeline.drop_superseded(kWrap + 150);
  // At kWrap + 150 "b" has replaced "a", so "a" goes, while "c" is still to come and stays.
  EXPECT_EQ(ticks_of(timeline), (std::vector<std::uint32_t>{kWrap + 100, kWrap + 200}));
  EXPECT_EQ(shown(timeline, kWrap + 150), "b");
  timeline.drop_superseded(kWrap + 50);  // none superseded yet
  EXPECT_EQ(timeline.size(), 2u);
}

TEST(FrameTimeline, WhenFullTheEarliestGivesWay) {
  constexpr std::size_t kRoom = 4;
  Timeline timeline(kRoom);
  for (std::uint32_t i = 1; i <= kRoom + 1; ++i) EXPECT_NE(timeline.put(i * 100, std::to_string(i)), nullptr);
  EXPECT_EQ(ticks_of(timeline), (std::vector<std::uint32_t>{200, 300, 400, 500}));
  // The timeline is full and 150 lies before 200, the earliest kept, so the new frame itself gives
  // way. The null result means a caller must check before writing through it.
  EXPECT_EQ(timeline.put(150, "earlier than all"), nullptr);
  EXPECT_NE(timeline.put(250, "between"), nullptr);
  EXPECT_EQ(ticks_of(timeline), (std::vector<std::uint32_t>{250, 300, 400, 500}));
  // A tick already present is overwritten in place, so nothing is pushed out even when full.
  EXPECT_NE(timeline.put(300, "the same tick, replaced"), nullptr);
  EXPECT_EQ(timeline.size(), kRoom);
}

}  // namespace
}  // namespace tavrelon::testing
