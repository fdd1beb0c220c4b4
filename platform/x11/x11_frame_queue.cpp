#include "platform/x11/x11_frame_queue.h"

#include <FL/Fl.H>

#include <algorithm>
#include <utility>

#include "platform/backend.h"
#include "platform/guarded.h"

namespace platform::x11 {

namespace {

// A second of display ticks and one more, so that a wake-up a little late still finds the
// coming tick queued.
constexpr int kFramesAhead = 11;
// Reports later than this after their refresh mean that none are coming.
constexpr std::int64_t kReportsLateUs = 2'000'000;
// How long after the first map the link to Present is opened.
constexpr double kOpenAfterS = 0.25;
// More pixmaps than this in use at once: the server is not giving them back.
constexpr std::size_t kMostSlots = 48;
// A frame goes to the first refresh this long after its tick, so that the server's refresh
// a moment off the program's reckoning never shows it before the tick.
constexpr std::int64_t kNoSoonerUs = 2000;

bool later(std::uint32_t a, std::uint32_t b) { return ticks_after(a, b) > 0; }

// The monotonic time of a tick reading, which counts the boot-time clock's milliseconds.
std::int64_t time_of_tick(std::uint32_t tick) {
  const std::uint32_t now = GetTickCount();
  return monotonic_microseconds() + static_cast<std::int64_t>(ticks_after(tick, now)) * 1000;
}

}  // namespace

FrameQueue::FrameQueue(std::vector<PictureBoxWidget*> boxes) : boxes_(std::move(boxes)), book_(kMostSlots) {
  if (boxes_.empty()) {
    off_ = true;
    return;
  }
  area_ = {boxes_.front()->x(), boxes_.front()->y(), boxes_.front()->x(), boxes_.front()->y()};
  for (const PictureBoxWidget* box : boxes_) {
    area_.left = std::min(area_.left, box->x());
    area_.top = std::min(area_.top, box->y());
    area_.right = std::max(area_.right, box->x() + box->w());
    area_.bottom = std::max(area_.bottom, box->y() + box->h());
  }
  Fl::add_check(&FrameQueue::send_check, this);
}

FrameQueue::~FrameQueue() {
  Fl::remove_timeout(&FrameQueue::open_link, this);
  if (!boxes_.empty()) Fl::remove_check(&FrameQueue::send_check, this);
  for (PictureBoxWidget* box : boxes_) box->draw_into(nullptr);
}

void FrameQueue::set_mapped(::Window window, bool mapped) {
  const bool again = mapped_ == mapped;
  mapped_ = mapped;
  window_ = window;
  if (off_ || !mapped || again) return;
  if (!link_) {
    // Once the window is up: the second connection's round trips would hold back its map.
    Fl::remove_timeout(&FrameQueue::open_link, this);
    Fl::add_timeout(kOpenAfterS, &FrameQueue::open_link, this);
    return;
  }
  learn_clock();
}

void FrameQueue::open_link(void* queue) {
  auto* const self = static_cast<FrameQueue*>(queue);
  if (self->off_ || !self->mapped_ || self->link_) return;
  std::vector<Rect> update;
  for (const PictureBoxWidget* box : self->boxes_) {
    const int left = box->x() - self->area_.left;
    const int top = box->y() - self->area_.top;
    update.push_back({left, top, left + box->w(), top + box->h()});
  }
  std::string why;
  self->link_ = PresentLink::open(fl_display, self->window_, update, why);
  if (!self->link_) return self->turn_off(why);
  self->learn_clock();
}

void FrameQueue::learn_clock() {
  // Mapped anew, the window may be counted by another refresh.
  link_->learn_clock();
  learning_since_us_ = monotonic_microseconds();
}

int FrameQueue::frames_ahead() const { return !off_ && mapped_ && link_ && link_->clock_known() ? kFramesAhead : 0; }

void FrameQueue::begin(std::uint32_t tick) {
  if (open_) end();
  // A box's new frame starts as its frame before this tick.
  Frame* const frame = frames_.put(tick, {shown_at(tick - 1), false});
  for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->draw_into(&frame->boxes[i]);
  open_ = tick;
}

void FrameQueue::end() {
  for (PictureBoxWidget* box : boxes_) box->draw_into(nullptr);
  open_.reset();
}

void FrameQueue::drop_after(std::uint32_t tick) {
  if (open_) end();
  frames_.drop_after(tick);
  book_.drop_after(tick);
}

void FrameQueue::drawn_at_once() {
  if (!open_) frames_.take_through(GetTickCount());
}

void FrameQueue::show_due() {
  const std::uint32_t now = GetTickCount();
  const Frames::Frame* const due = frames_.shown_at(now);
  if (due == nullptr || (shown_in_boxes_ && !later(due->tick, *shown_in_boxes_))) return;
  for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->show_picture(due->shows.boxes[i]);
  shown_in_boxes_ = due->tick;
}

void FrameQueue::send_check(void* queue) { static_cast<FrameQueue*>(queue)->send(); }

void FrameQueue::send() {
  if (off_ || !link_ || open_) return;
  if (!book_.queue().empty() || !link_->clock_known()) read_reports();
  if (off_) return;
  const std::int64_t now = monotonic_microseconds();
  if (mapped_ && !link_->clock_known() && now - learning_since_us_ > kReportsLateUs) {
    return turn_off("no report of the screen's refreshes");
  }
  if (link_->clock_known()) {
    for (const PresentBook::Queued& q : book_.queue()) {
      if (now - link_->time_of(q.msc) > kReportsLateUs) return turn_off("frames shown but never reported");
    }
  }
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
  std::vector<std::uint64_t> cover_mscs;
  for (const Present& p : presents) cover_mscs.push_back(p.msc);
  // A frame copies only what changed since the frame before it, so every frame after one
  // drawn again goes again too.
  const auto first_unsent =
      std::find_if(frames_.begin(), frames_.end(), [](const Frames::Frame& f) { return !f.shows.sent; });
  std::for_each(first_unsent, frames_.end(), [](Frames::Frame& f) { f.shows.sent = false; });
  std::uint64_t frame_msc = 0;
  const std::vector<Picture>* before = nullptr;  // the frame presented just before, if in this batch
  for (auto f = first_unsent; f != frames_.end(); ++f) {
    const std::optional<std::size_t> slot = take_slot(f->tick);
    if (!slot) return;
    compose(pool_[*slot], f->shows.boxes);
    // In tick order, each no sooner than the one before.
    const std::uint64_t msc = std::max(frame_msc, msc_for(f->tick));
    // Only where it has a refresh of its own and follows the frame before it on the window
    // with nothing else queued in between: a present with an update region replaces none
    // queued earlier for its refresh, which would show through where it copies nothing.
    std::optional<std::vector<Rect>> changed;
    if (before != nullptr && msc > frame_msc && !book_.queued_within(frame_msc, msc, cover_mscs)) {
      changed = changed_since(*before, f->shows.boxes);
    }
    frame_msc = msc;
    presents.push_back({*slot, f->tick, frame_msc, std::move(changed)});
    f->shows.sent = true;
    before = &f->shows.boxes;
  }
  std::uint64_t last = 0;
  for (const Present& p : presents) {
    queue(p.slot, p.tick, p.msc, p.changed ? &*p.changed : nullptr);
    last = std::max(last, p.msc);
  }
  link_->flush();
  if (last != 0) {
    // A refresh later, to be sure that the last frame is on the window.
    const std::int64_t until = link_->time_of(last + 1);
    for (PictureBoxWidget* box : boxes_) box->set_window_differs_until(until);
  }
  // Of the frames due, only the last is still wanted, for a repaint.
  frames_.drop_superseded(GetTickCount());
}

// Each present queued for a frame since dropped is followed, at its refresh, by one of the
// whole picture that the screen is to show then, unless a frame drawn again for its tick
// goes there.
bool FrameQueue::cover_stale(std::vector<Present>& presents) {
  for (const PresentBook::Queued& q : book_.take_stale()) {
    const Frame* const again = frames_.find(q.tick);
    if (again != nullptr && !again->sent) continue;
    const std::optional<std::size_t> slot = take_slot(q.tick);
    if (!slot) return false;
    compose(pool_[*slot], shown_at(q.tick));
    presents.push_back({*slot, q.tick, q.msc, std::nullopt});
  }
  return true;
}

void FrameQueue::read_reports() {
  const PresentReports reports = link_->read();
  if (!link_->failure().empty()) return turn_off(link_->failure());
  for (const std::uint32_t serial : reports) book_.reported(serial);
}

void FrameQueue::turn_off(const std::string& why) {
  if (off_) return;
  off_ = true;
  trace_failure("frames drawn ahead with the X Present extension", why);
  end();
  frames_.clear();
  book_.clear();
}

std::optional<std::size_t> FrameQueue::take_slot(std::uint32_t tick) {
  const std::optional<std::size_t> slot = book_.take_slot(tick);
  if (!slot) {
    turn_off("the X server kept every frame's pixmap");
    return std::nullopt;
  }
  if (*slot == pool_.size()) {
    Slot made;
    made.pixmap.reset(create_pixmap(area_.right - area_.left, area_.bottom - area_.top));
    made.holds.resize(boxes_.size());
    pool_.push_back(std::move(made));
  }
  return slot;
}

void FrameQueue::compose(Slot& slot, const std::vector<Picture>& boxes) {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    PictureBoxWidget* const box = boxes_[i];
    box->compose(slot.holds[i], boxes[i], slot.pixmap.get(), box->x() - area_.left, box->y() - area_.top);
    slot.holds[i] = boxes[i];
  }
}

std::vector<Rect> FrameQueue::changed_since(const std::vector<Picture>& before, const std::vector<Picture>& after) {
  std::vector<Rect> changed;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    PictureBoxWidget* const box = boxes_[i];
    const ColumnSpan columns = box->columns_changed(before[i], after[i]);
    if (columns.left >= columns.right) continue;
    const int left = box->x() - area_.left;
    const int top = box->y() - area_.top;
    changed.push_back({left + columns.left, top, left + columns.right, top + box->h()});
  }
  return changed;
}

void FrameQueue::queue(std::size_t slot, std::uint32_t tick, std::uint64_t msc, const std::vector<Rect>* changed) {
  const std::uint32_t serial = link_->present(pool_[slot].pixmap.get(), area_.left, area_.top, msc, changed);
  book_.queued(serial, slot, tick, msc);
}

std::uint64_t FrameQueue::msc_for(std::uint32_t tick) const {
  return book_.msc_for(tick, link_->msc_at(time_of_tick(tick) + kNoSoonerUs));
}

std::vector<PictureBoxWidget::Picture> FrameQueue::shown_at(std::uint32_t tick) const {
  // A frame still kept is as new as the boxes' own pictures, or newer.
  const Frames::Frame* const frame = frames_.shown_at(tick);
  std::vector<Picture> pictures;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    pictures.push_back(frame != nullptr ? frame->shows.boxes[i] : boxes_[i]->picture());
  }
  return pictures;
}

}  // namespace platform::x11
