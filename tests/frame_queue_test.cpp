#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame_timeline.h"
#include "platform/x11/x11_frame_queue.h"

namespace tavrelon::testing {
namespace {

using platform::FrameTimeline;
using platform::Rect;
using platform::x11::FrameCanvas;
using platform::x11::FramePixmap;
using platform::x11::FrameQueue;
using platform::x11::Picture;
using platform::x11::Presented;
using platform::x11::PresentPort;
using platform::x11::PresentReports;

constexpr std::uint32_t kStart = 4294967200u;  // 96 ms before the tick counter wraps
constexpr std::int64_t kBaseUs = 5'000'000'000;
constexpr std::int64_t kRefreshUs = 16'000;
constexpr int kColumns = 12;  // a box's size
constexpr int kRows = 10;
constexpr std::int64_t kMs = 1000;

Picture picture_of(const std::string& text) { return {{0, 0, 0}, {{text, {0, 0, kColumns, kRows}}}}; }
std::string text_of(const Picture& p) { return p.strokes.empty() ? std::string() : p.strokes.front().text; }

// The screen, the server and the window of the frame queue in one: time in microseconds from
// the start, a refresh every 16 ms. A present copies, at the first refresh at or after its
// own, what its pixmap holds then into the box at its place. The presents for one refresh
// are copied in the order they were made, as the server keeps a window's presents, and, as
// on Xvfb, each copy can be seen.
struct World {
  std::int64_t now = 0;
  bool clock_withheld = false;
  std::int64_t clock_span_us = 60'000'000;  // how long the screen's rate has been measured
  bool reports_lost = false;                // the server reports nothing

  struct Queued {
    std::uint32_t serial;
    std::size_t box;
    unsigned long pixmap;
    std::uint64_t msc;
    bool report;
    bool done = false;
  };
  std::vector<Queued> presents;
  std::uint32_t next_serial = 1;
  PresentReports unreported;
  int reports_asked = 0;
  std::map<unsigned long, std::optional<Picture>> pixmaps;
  unsigned long next_pixmap = 100;
  std::vector<std::string> screen = std::vector<std::string>(2);
  struct Seen {
    std::int64_t at;
    std::vector<std::string> boxes;
  };
  std::vector<Seen> seen;  // at each refresh, after each copy and each drawing on the window

  std::uint32_t tick() const { return kStart + static_cast<std::uint32_t>(now / kMs); }
  std::uint64_t msc() const { return static_cast<std::uint64_t>(now / kRefreshUs); }

  void copy(const Queued& p) {
    const std::optional<Picture>& holds = pixmaps.at(p.pixmap);
    screen[p.box] = holds ? text_of(*holds) : "";
  }

  void refresh() {
    std::vector<Queued*> due;
    for (Queued& p : presents) {
      if (!p.done && p.msc <= msc()) due.push_back(&p);
    }
    for (Queued* p : due) {
      copy(*p);
      p->done = true;
      if (p->report && !reports_lost) unreported.push_back({p->serial, true, msc()});
      look();
    }
    if (due.empty()) look();
  }
  void look() { seen.push_back({now, screen}); }
  int presents_of(std::size_t box) const {
    return static_cast<int>(
        std::count_if(presents.begin(), presents.end(), [&](const Queued& p) { return p.box == box; }));
  }

  // Time goes on to `until` (ms from the start), the server refreshing the screen on the way.
  void run_until_ms(std::int64_t until) {
    const std::int64_t target = until * kMs;
    for (std::int64_t next = (now / kRefreshUs + 1) * kRefreshUs; next <= target; next += kRefreshUs) {
      now = next;
      refresh();
    }
    now = target;
  }
};

class StandInServer final : public PresentPort {
 public:
  explicit StandInServer(World& world) : world_(world) {}
  std::int64_t now_us() const override { return kBaseUs + world_.now; }
  void learn_clock() override {}
  bool clock_known() const override { return !world_.clock_withheld; }
  std::int64_t clock_span_us() const override { return world_.clock_span_us; }
  std::uint64_t msc_at(std::int64_t us) const override {
    const std::int64_t from_start = us - kBaseUs;
    return from_start <= 0 ? 0 : static_cast<std::uint64_t>((from_start + kRefreshUs - 1) / kRefreshUs);
  }
  std::int64_t time_of(std::uint64_t msc) const override {
    return kBaseUs + static_cast<std::int64_t>(msc) * kRefreshUs;
  }
  Presented present(unsigned long pixmap, int x, int y, std::uint64_t msc, bool report) override {
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y % kRows, 0);
    const std::uint32_t serial = world_.next_serial++;
    world_.presents.push_back({serial, static_cast<std::size_t>(y / kRows), pixmap, msc, report});
    world_.reports_asked += report ? 1 : 0;
    return {serial, report};
  }
  void flush() override {}
  PresentReports read() override { return std::exchange(world_.unreported, {}); }
  const std::string& failure() const override { return failure_; }

 private:
  World& world_;
  std::string failure_;
};

class StandInPixmap final : public FramePixmap {
 public:
  StandInPixmap(World& world, unsigned long id) : world_(world), id_(id) {}
  ~StandInPixmap() override { world_.pixmaps.erase(id_); }
  unsigned long id() const override { return id_; }

 private:
  World& world_;
  unsigned long id_;
};

// Two boxes one above the other: the elapsed read-out and the clock. What the program draws
// on a box outside frames shows on the window at once.
class StandInWindow final : public FrameCanvas {
 public:
  explicit StandInWindow(World& world) : world_(world) {}

  std::size_t boxes() const override { return 2; }
  Rect place(std::size_t box) const override {
    const int top = static_cast<int>(box) * kRows;
    return {0, top, kColumns, top + kRows};
  }
  const Picture& picture(std::size_t box) const override { return own_[box]; }
  std::uint64_t window_draws(std::size_t box) const override { return window_draws_[box]; }
  void draw_into(std::size_t box, Picture* frame) override { drawing_[box] = frame != nullptr ? frame : &own_[box]; }
  std::unique_ptr<FramePixmap> new_pixmap(std::size_t box) override {
    const unsigned long id = world_.next_pixmap++;
    world_.pixmaps[id].reset();
    pixmap_boxes_[id] = box;
    return std::make_unique<StandInPixmap>(world_, id);
  }
  void render(std::size_t box, const std::optional<Picture>& had, const Picture& want,
              const FramePixmap& pixmap) override {
    EXPECT_EQ(pixmap_boxes_.at(pixmap.id()), box) << "a pixmap of the box's size";
    std::optional<Picture>& holds = world_.pixmaps.at(pixmap.id());
    // What is drawn over only where it differs must be what the pixmap holds.
    if (had) {
      EXPECT_EQ(had, holds) << "pixmap " << pixmap.id() << " box " << box;
    }
    holds = want;
  }
  void show(std::size_t box, const Picture& picture) override { shown_[box] = picture; }
  void presented_until(std::int64_t) override {}
  std::uint32_t tick_now() const override { return world_.tick(); }
  void link_wanted() override { link_wanted_ = true; }

  // The program's clearing and drawing on a box, wherever they go now.
  void draw(std::size_t box, const std::string& text) {
    *drawing_[box] = picture_of(text);
    if (drawing_[box] != &own_[box]) return;
    world_.screen[box] = text;
    ++window_draws_[box];
    world_.look();
  }
  int pixmaps_of(std::size_t box) const {
    return static_cast<int>(std::count_if(world_.pixmaps.begin(), world_.pixmaps.end(),
                                          [&](const auto& p) { return pixmap_boxes_.at(p.first) == box; }));
  }
  bool drawing_own() const { return drawing_[0] == &own_[0] && drawing_[1] == &own_[1]; }
  std::string shown_in_box(std::size_t box) const { return text_of(shown_[box]); }
  bool link_wanted_ = false;

 private:
  World& world_;
  Picture own_[2];
  Picture* drawing_[2] = {&own_[0], &own_[1]};
  Picture shown_[2];
  std::uint64_t window_draws_[2] = {0, 0};
  std::map<unsigned long, std::size_t> pixmap_boxes_;
};

std::string elapsed_text(std::int64_t ms) {
  const std::int64_t tenths = ms / 100;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%lld", static_cast<long long>(tenths / 36000),
                static_cast<long long>(tenths / 600 % 60), static_cast<long long>(tenths / 10 % 60),
                static_cast<long long>(tenths % 10));
  return text;
}

// The program over the queue: frames drawn ahead for the ticks of a run, and the same frames
// kept by the plain rule that the 100 ms tick follows, which the screen is to show.
struct Program {
  World world;
  StandInWindow window{world};
  FrameQueue queue{window};
  // What the plain tick shows in each box from each tick on.
  FrameTimeline<std::vector<std::string>> tick_draws;
  std::int64_t run_from_ms = 0;
  std::optional<std::string> clock;  // the clock's text, where not the one of each second

  Program() {
    queue.set_mapped(true);
    EXPECT_TRUE(window.link_wanted_);
    queue.open(std::make_unique<StandInServer>(world), "");
  }

  static std::uint32_t tick_at(std::int64_t ms) { return kStart + static_cast<std::uint32_t>(ms); }

  // The tick's drawing: into a frame, or at once on the boxes.
  void draw(std::int64_t ms, bool frame = true) {
    const std::vector<std::string> texts = {elapsed_text(ms - run_from_ms),
                                            clock.value_or("12:00:0" + std::to_string(ms / 1000 % 10))};
    if (frame) queue.begin(tick_at(ms));
    for (std::size_t box = 0; box < texts.size(); ++box) window.draw(box, texts[box]);
    if (frame) queue.end();
    tick_draws.put(tick_at(ms), texts);
  }
  // Frames for the ticks from `first` through `last` (ms), a tick every 100 ms, then sent.
  void draw_ticks(std::int64_t first, std::int64_t last) {
    for (std::int64_t ms = first; ms <= last; ms += 100) draw(ms);
    queue.send();
  }
  void drop_after(std::int64_t ms) {
    queue.drop_after(tick_at(ms));
    tick_draws.drop_after(tick_at(ms));
  }

  // What the plain tick shows at a refresh: a frame goes to the first refresh 2 ms after its
  // tick or later.
  std::vector<std::string> tick_shows(std::int64_t us) const {
    const auto* frame = tick_draws.shown_at(tick_at((us - FrameQueue::kNoSoonerUs) / kMs));
    return frame != nullptr ? frame->shows : std::vector<std::string>(2);
  }
  // From `from_ms` through `through_ms`, every picture that a copy puts in a box, and each
  // box at the end of every refresh, is what the plain tick shows there then. A copy that
  // changes nothing shows no frame. The boxes of one refresh are copied one after the other,
  // as the plain tick draws them.
  void expect_screen_as_ticked(std::int64_t from_ms, std::int64_t through_ms) const {
    int checked = 0;
    const std::vector<World::Seen>& seen = world.seen;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const World::Seen& s = seen[i];
      if (s.at < from_ms * kMs || s.at > through_ms * kMs) continue;
      const bool refresh_done = i + 1 == seen.size() || seen[i + 1].at != s.at;
      for (std::size_t box = 0; box < s.boxes.size(); ++box) {
        const bool changed = s.boxes[box] != (i == 0 ? std::string() : seen[i - 1].boxes[box]);
        if (!changed && !refresh_done) continue;
        ++checked;
        EXPECT_EQ(s.boxes[box], tick_shows(s.at)[box]) << "box " << box << " at " << s.at / kMs << " ms";
      }
    }
    EXPECT_GT(checked, 0);
  }
};

TEST(FrameQueue, ShowsEachFrameAtTheRefreshAfterItsTick) {
  // Batches of a second and of five, each wake-up a tick before the last frame queued.
  for (const std::int64_t batch : {1000, 5000}) {
    SCOPED_TRACE(batch);
    Program p;
    ASSERT_EQ(p.queue.frames_ahead(), FrameQueue::kFramesAhead);
    for (std::int64_t wake = 0; wake < 4 * batch; wake += batch) {
      p.world.run_until_ms(wake);
      p.draw_ticks(wake == 0 ? 0 : wake + 200, wake + batch + 100);
    }
    p.world.run_until_ms(5 * batch);
    p.expect_screen_as_ticked(2, 5 * batch);
    EXPECT_EQ(p.world.reports_asked, 4) << "one report a batch";
    // The elapsed time changes every frame, the clock once a second.
    const std::int64_t last = 4 * batch + 100;
    EXPECT_EQ(p.world.presents_of(0), last / 100 + 1);
    EXPECT_EQ(p.world.presents_of(1), last / 1000 + 1);
    // A batch's pixmaps but its last frames' come back before the next batch is drawn.
    EXPECT_LE(p.window.pixmaps_of(0), batch / 100 + 4);
    EXPECT_LE(p.window.pixmaps_of(1), batch / 1000 + 4);
  }
}

// Frames are timed no further ahead than the screen's rate is known over.
TEST(FrameQueue, TakesAsManyFramesAheadAsTheClockIsMeasuredOver) {
  const struct {
    std::int64_t span_us;
    int frames;
  } cases[] = {{0, 1}, {1'000'000, 10}, {3'050'000, 30}, {5'100'000, 51}, {60'000'000, 51}};
  for (const auto& c : cases) {
    Program p;
    p.world.clock_span_us = c.span_us;
    EXPECT_EQ(p.queue.frames_ahead(), c.frames) << c.span_us;
  }
}

// Drawing ahead stopped and started again on another phase: the covers of the frames dropped
// and a whole new batch are queued at once, and the pool holds them.
TEST(FrameQueue, ABatchOverTheCoversOfADroppedOneKeepsPresenting) {
  Program p;
  p.draw_ticks(0, 5100);
  p.world.run_until_ms(1000);
  p.drop_after(1000);
  p.queue.send();
  p.world.run_until_ms(1050);
  p.drop_after(1050);
  p.draw_ticks(1050, 6150);
  EXPECT_EQ(p.queue.frames_ahead(), FrameQueue::kFramesAhead) << "not turned off";
  p.world.run_until_ms(7000);
  p.expect_screen_as_ticked(2, 7000);
}

// A restart: the frames to come drawn again for a new run, for the same ticks or after a
// drop on ticks of another phase, at moments before, between and just after the refreshes
// of queued frames.
TEST(FrameQueue, ARestartReplacesTheQueuedRunWhole) {
  for (const bool new_phase : {false, true}) {
    SCOPED_TRACE(new_phase ? "ticks of another phase" : "same ticks");
    for (const std::int64_t restart : {1342, 1401, 1417, 1999, 2050}) {
      SCOPED_TRACE(restart);
      Program p;
      p.draw_ticks(0, 1100);
      p.world.run_until_ms(1000);
      p.draw_ticks(1200, 2100);
      p.world.run_until_ms(restart);
      p.run_from_ms = restart;
      if (new_phase) {
        p.drop_after(restart);
        p.draw_ticks(restart + 100, restart + 1100);
      } else {
        const std::int64_t next = (restart / 100 + 1) * 100;
        p.draw_ticks(next, 2100);
      }
      p.world.run_until_ms(restart + 1500);
      p.expect_screen_as_ticked(2, restart + 1000);
    }
  }
}

// The process stopped past the frames queued: on going on, the frames whose ticks have
// passed give way to the latest of them, which shows at the next refresh.
TEST(FrameQueue, AfterAStallTheFrameDueShowsWithinARefresh) {
  // When the process goes on; it does nothing after the second batch until then.
  for (const std::int64_t go_on : {2800, 2873, 3333}) {
    SCOPED_TRACE(go_on);
    Program p;
    p.draw_ticks(0, 1100);
    p.world.run_until_ms(1000);
    p.draw_ticks(1200, 2100);
    p.world.run_until_ms(go_on);
    const std::int64_t due = go_on / 100 * 100;
    p.draw_ticks(2200, due + 1000);
    p.queue.show_due();
    EXPECT_EQ(p.window.shown_in_box(0), elapsed_text(due)) << "a repaint shows the frame due";
    p.world.run_until_ms(due + 1200);
    p.expect_screen_as_ticked(go_on + 1, due + 1200);
  }
}

// The check matched a frame: nothing after it shows, the presents already queued for later
// frames taken back.
TEST(FrameQueue, AFreezeKeepsTheMatchedFrameOnTheScreen) {
  const struct {
    std::int64_t at, frozen;
  } requests[] = {{1234, 1200}, {1299, 1200}, {1001, 1000}, {1800, 1700}, {2101, 2000}};
  for (const auto& r : requests) {
    SCOPED_TRACE(r.at);
    Program p;
    p.draw_ticks(0, 1100);
    p.world.run_until_ms(1000);
    p.draw_ticks(1200, 2100);
    p.world.run_until_ms(r.at);
    p.queue.drop_after(Program::tick_at(r.frozen));
    p.queue.send();  // as freeze_frames_after does
    p.tick_draws.drop_after(Program::tick_at(r.frozen));
    p.world.run_until_ms(3000);
    p.expect_screen_as_ticked(2, 3000);
    const std::vector<std::string> frozen = {elapsed_text(r.frozen), "12:00:0" + std::to_string(r.frozen / 1000 % 10)};
    EXPECT_EQ(p.world.seen.back().boxes, frozen);
  }
}

// Drawing ahead stopped, the program draws on the boxes as it goes, then draws ahead again:
// what the boxes' presents left on the window before is not taken to be there still, though
// the clock, set back a second, shows the same text again.
TEST(FrameQueue, WhatTheProgramDrewOnTheWindowIsPresentedOver) {
  Program p;
  p.clock = "12:00:00";
  p.draw_ticks(0, 1100);
  p.world.run_until_ms(1050);
  p.drop_after(1050);
  p.queue.send();
  p.clock = "12:00:01";
  for (const std::int64_t ms : {1200, 1300}) {
    p.world.run_until_ms(ms);
    p.draw(ms, false);
    p.queue.send();
  }
  p.clock = "12:00:00";
  p.world.run_until_ms(1350);
  p.draw_ticks(1400, 2400);
  p.world.run_until_ms(2500);
  p.expect_screen_as_ticked(1301, 2500);
}

// Reports that never come turn the frames off for good, so that the program draws every tick
// into the boxes again; not a moment sooner than the reports are late. One batch's report
// missed is made up by the next one's.
TEST(FrameQueue, LostReportsFallBackToDrawingEveryTick) {
  const struct {
    const char* name;
    bool clock_never_known;
    std::int64_t late_ms;  // the asking for the clock, or the second batch's reported refresh, and 2 s
  } cases[] = {{"two batches' reports never come", false, 1904 + 2000},
               {"the screen's refreshes never reported", true, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.world.clock_withheld = c.clock_never_known;
    p.world.reports_lost = true;
    p.draw_ticks(0, 1100);
    p.world.run_until_ms(1000);
    p.draw_ticks(1200, 2100);
    p.world.run_until_ms(c.late_ms);
    p.queue.send();
    p.world.clock_withheld = false;
    EXPECT_EQ(p.queue.frames_ahead(), FrameQueue::kFramesAhead) << "not late yet";
    p.world.clock_withheld = c.clock_never_known;
    p.world.run_until_ms(c.late_ms + 100);
    p.queue.send();
    p.world.clock_withheld = false;
    EXPECT_EQ(p.queue.frames_ahead(), 0);
    EXPECT_TRUE(p.window.drawing_own()) << "the program's drawing goes to the boxes";
    p.queue.set_mapped(false);
    p.queue.set_mapped(true);
    EXPECT_EQ(p.queue.frames_ahead(), 0) << "for good";
  }
}

}  // namespace
}  // namespace tavrelon::testing
