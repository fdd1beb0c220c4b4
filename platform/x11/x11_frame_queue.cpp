#include "platform/x11/x11_frame_queue.h"

#include <algorithm>
#include <utility>

#include "platform/guarded.h"

namespace platform::x11 {

FrameQueue::FrameQueue(FrameCanvas& canvas)
    : canvas_(canvas), book_(kMostSlots), on_window_(canvas.boxes()), window_draws_(canvas.boxes()) {
  if (canvas_.boxes() == 0) off_ = true;
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) window_draws_[i] = canvas_.window_draws(i);
}

FrameQueue::~FrameQueue() {
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) canvas_.draw_into(i, nullptr);
}

void FrameQueue::set_mapped(bool mapped) {
  const bool again = mapped_ == mapped;
  mapped_ = mapped;
  if (off_ || !mapped || again) return;
  if (!link_) return canvas_.link_wanted();
  learn_clock();
}

void FrameQueue::open(std::unique_ptr<PresentPort> link, const std::string& why) {
  if (!wants_link()) return;
  if (!link) return turn_off(why);
  link_ = std::move(link);
  learn_clock();
}

void FrameQueue::learn_clock() {
  // Mapped anew, the window may be counted by another refresh.
  link_->learn_clock();
  learning_since_us_ = link_->now_us();
}

int FrameQueue::frames_ahead() const {
  if (off_ || !mapped_ || !link_ || !link_->clock_known()) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(link_->clock_span_us() / kClockPerFrameUs, 1, kFramesAhead));
}

void FrameQueue::begin(std::uint32_t tick) {
  if (open_) end();
  // A box's new frame starts as its frame before this tick.
  Frame* const frame = frames_.put(tick, {shown_at(tick - 1), false});
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) canvas_.draw_into(i, &frame->boxes[i]);
  open_ = tick;
}

void FrameQueue::end() {
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) canvas_.draw_into(i, nullptr);
  open_.reset();
}

void FrameQueue::drop_after(std::uint32_t tick) {
  if (open_) end();
  frames_.drop_after(tick);
  book_.drop_after(tick);
}

void FrameQueue::drawn_at_once() {
  if (!open_) frames_.take_through(canvas_.tick_now());
}

void FrameQueue::show_due() {
  const Frames::Frame* const due = frames_.shown_at(canvas_.tick_now());
  if (due == nullptr || (shown_in_boxes_ && !tick_later(due->tick, *shown_in_boxes_))) return;
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) canvas_.show(i, due->shows.boxes[i]);
  shown_in_boxes_ = due->tick;
}

bool FrameQueue::reports_lost(std::int64_t now) {
  if (mapped_ && !link_->clock_known() && now - learning_since_us_ > kReportsLateUs) {
    turn_off("no report of the screen's refreshes");
    return true;
  }
  if (!link_->clock_known()) return false;
  // One report missed (the server late past the listening) is made up by the next batch's.
  const auto late = std::count_if(book_.queue().begin(), book_.queue().end(), [&](const PresentBook::Queued& q) {
    return q.reports && now - link_->time_of(q.msc) > kReportsLateUs;
  });
  if (late < 2) return false;
  turn_off("frames shown but never reported");
  return true;
}

void FrameQueue::send() {
  if (off_ || !link_ || open_) return;
  if (!book_.queue().empty() || !link_->clock_known()) read_reports();
  if (off_ || reports_lost(link_->now_us())) return;
  const std::uint32_t now = canvas_.tick_now();
  note_window_draws(now);
  const bool unsent = std::any_of(frames_.begin(), frames_.end(), [](const Frames::Frame& f) { return !f.shows.sent; });
  if (!unsent && !book_.any_stale()) return;
  if (!link_->clock_known()) {
    // Nothing can be timed: the frames are not shown, and the program draws as it goes.
    for (Frames::Frame& f : frames_) f.shows.sent = true;
    book_.forget_stale();
    return;
  }

  std::vector<Present> presents;
  if (!cover_stale(presents)) return;
  // Of the frames whose ticks have come, only the latest can still be seen; the others would
  // flash by at the next refresh.
  frames_.drop_superseded(now);
  std::uint64_t frame_msc = 0;
  for (Frames::Frame& f : frames_) {
    if (f.shows.sent) continue;
    // In tick order, each no sooner than the one before.
    frame_msc = std::max(frame_msc, msc_for(f.tick));
    for (std::size_t i = 0; i < canvas_.boxes(); ++i) {
      const Picture& picture = f.shows.boxes[i];
      if (!shows(i, f.tick, picture) && !add(presents, i, f.tick, frame_msc, picture)) return;
    }
    f.shows.sent = true;
  }
  // What is left on the window before now is not looked at again.
  for (OnWindow& box : on_window_) box.drop_superseded(now);
  if (presents.empty()) return;
  // One report for them all: of the last made for a refresh two ticks before the latest, so
  // that it is in when the program next wakes, a tick before the last frame, and gives back
  // the pixmaps of all but the last frames. The presents made after it are reported by the
  // next batch's.
  const std::int64_t latest = link_->time_of(presents.back().msc);
  auto reported = std::find_if(presents.rbegin(), presents.rend(),
                               [&](const Present& p) { return latest - link_->time_of(p.msc) >= kReportAheadUs; });
  if (reported == presents.rend()) reported = presents.rbegin();
  for (const Present& p : presents) queue(p, &p == &*reported);
  link_->flush();
  // A refresh later, to be sure that the last frame is on the window.
  canvas_.presented_until(link_->time_of(presents.back().msc + 1));
}

// Each present queued for a frame since dropped is followed, at its refresh, by one of the
// picture that the screen is to show then, unless a frame drawn again for its tick goes
// there or the box shows that picture then already.
bool FrameQueue::cover_stale(std::vector<Present>& presents) {
  for (const PresentBook::Queued& q : book_.take_stale()) {
    const Frame* const again = frames_.find(q.tick);
    if (again != nullptr && !again->sent) continue;
    const std::size_t box = book_.box_of(q.slot);
    const Picture picture = shown_at(q.tick)[box];
    const std::optional<Picture>* const left = on_window_[box].find(q.tick);
    if (left != nullptr && *left == picture) continue;
    if (!add(presents, box, q.tick, q.msc, picture)) return false;
  }
  return true;
}

void FrameQueue::note_window_draws(std::uint32_t now) {
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) {
    const std::uint64_t draws = canvas_.window_draws(i);
    if (draws == window_draws_[i]) continue;
    window_draws_[i] = draws;
    // Presents queued after now still show at their ticks.
    on_window_[i].take_through(now);
    on_window_[i].put(now, std::nullopt);
  }
}

bool FrameQueue::shows(std::size_t box, std::uint32_t tick, const Picture& picture) const {
  const OnWindow::Frame* const left = on_window_[box].shown_at(tick);
  return left != nullptr && left->shows == picture;
}

bool FrameQueue::add(std::vector<Present>& presents, std::size_t box, std::uint32_t tick, std::uint64_t msc,
                     const Picture& picture) {
  const std::optional<std::size_t> slot = take_slot(box, tick);
  if (!slot) return false;
  compose(*slot, picture);
  presents.push_back({*slot, tick, msc});
  on_window_[box].put(tick, picture);
  return true;
}

void FrameQueue::read_reports() {
  const PresentReports reports = link_->read();
  if (!link_->failure().empty()) return turn_off(link_->failure());
  for (const PresentReport& r : reports) book_.reported(r);
}

void FrameQueue::turn_off(const std::string& why) {
  if (off_) return;
  off_ = true;
  trace_failure("frames drawn ahead with the X Present extension", why);
  end();
  frames_.clear();
  book_.clear();
  for (OnWindow& box : on_window_) box.clear();
}

std::optional<std::size_t> FrameQueue::take_slot(std::size_t box, std::uint32_t tick) {
  const std::optional<std::size_t> slot = book_.take_slot(box, tick);
  if (!slot) {
    turn_off("the X server kept every frame's pixmap");
    return std::nullopt;
  }
  if (*slot == pool_.size()) pool_.push_back({canvas_.new_pixmap(box), std::nullopt});
  return slot;
}

void FrameQueue::compose(std::size_t slot, const Picture& picture) {
  Slot& s = pool_[slot];
  if (s.holds && *s.holds == picture) return;
  canvas_.render(book_.box_of(slot), s.holds, picture, *s.pixmap);
  s.holds = picture;
}

void FrameQueue::queue(const Present& p, bool report) {
  const Rect place = canvas_.place(book_.box_of(p.slot));
  const Presented made = link_->present(pool_[p.slot].pixmap->id(), place.left, place.top, p.msc, report);
  book_.queued(made.serial, p.slot, p.tick, p.msc, made.reports);
}

std::int64_t FrameQueue::time_of_tick(std::uint32_t tick) const {
  return link_->now_us() + static_cast<std::int64_t>(ticks_after(tick, canvas_.tick_now())) * 1000;
}

std::uint64_t FrameQueue::msc_for(std::uint32_t tick) const {
  return book_.msc_for(tick, link_->msc_at(time_of_tick(tick) + kNoSoonerUs));
}

std::vector<Picture> FrameQueue::shown_at(std::uint32_t tick) const {
  // A frame still kept is as new as the boxes' own pictures, or newer.
  const Frames::Frame* const frame = frames_.shown_at(tick);
  std::vector<Picture> pictures;
  for (std::size_t i = 0; i < canvas_.boxes(); ++i) {
    pictures.push_back(frame != nullptr ? frame->shows.boxes[i] : canvas_.picture(i));
  }
  return pictures;
}

}  // namespace platform::x11
