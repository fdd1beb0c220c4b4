#include "platform/x11/x11_window_frames.h"

#include <FL/Fl.H>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/x11/x11_present.h"

namespace platform::x11 {

namespace {

// How long after the first map the link to Present is opened.
constexpr double kOpenAfterS = 0.25;

class OffscreenPixmap final : public FramePixmap {
 public:
  OffscreenPixmap(int width, int height) : pixmap_(create_pixmap(width, height)) {}
  unsigned long id() const override { return pixmap_.get(); }

 private:
  Owned<Fl_Offscreen, free_pixmap> pixmap_;
};

Rect bounds_of(const std::vector<PictureBoxWidget*>& boxes) {
  if (boxes.empty()) return {};
  Rect area{boxes.front()->x(), boxes.front()->y(), boxes.front()->x(), boxes.front()->y()};
  for (const PictureBoxWidget* box : boxes) {
    area.left = std::min(area.left, box->x());
    area.top = std::min(area.top, box->y());
    area.right = std::max(area.right, box->x() + box->w());
    area.bottom = std::max(area.bottom, box->y() + box->h());
  }
  return area;
}

std::vector<CellPainter> painters_for(const std::vector<PictureBoxWidget*>& boxes) {
  std::vector<CellPainter> painters;
  for (PictureBoxWidget* box : boxes) painters.emplace_back(box->glyphs(), box->magnification());
  return painters;
}

}  // namespace

WindowFrames::WindowFrames(std::vector<PictureBoxWidget*> boxes)
    : boxes_(std::move(boxes)), area_(bounds_of(boxes_)), painters_(painters_for(boxes_)), queue_(*this) {
  if (!boxes_.empty()) Fl::add_check(&WindowFrames::send_check, this);
}

WindowFrames::~WindowFrames() {
  Fl::remove_timeout(&WindowFrames::open_link, this);
  if (!boxes_.empty()) Fl::remove_check(&WindowFrames::send_check, this);
}

void WindowFrames::set_mapped(::Window window, bool mapped) {
  window_ = window;
  queue_.set_mapped(mapped);
}

void WindowFrames::link_wanted() {
  // Once the window is up: the second connection's round trips would hold back its map.
  Fl::remove_timeout(&WindowFrames::open_link, this);
  Fl::add_timeout(kOpenAfterS, &WindowFrames::open_link, this);
}

void WindowFrames::open_link(void* frames) {
  auto* const self = static_cast<WindowFrames*>(frames);
  if (!self->queue_.wants_link()) return;
  std::vector<Rect> update;
  for (const PictureBoxWidget* box : self->boxes_) {
    const int left = box->x() - self->area_.left;
    const int top = box->y() - self->area_.top;
    update.push_back({left, top, left + box->w(), top + box->h()});
  }
  std::string why;
  std::unique_ptr<PresentLink> link = PresentLink::open(fl_display, self->window_, update, why);
  self->queue_.open(std::move(link), why);
}

void WindowFrames::send_check(void* frames) { static_cast<WindowFrames*>(frames)->queue_.send(); }

std::unique_ptr<FramePixmap> WindowFrames::new_pixmap() {
  return std::make_unique<OffscreenPixmap>(area_.right - area_.left, area_.bottom - area_.top);
}

void WindowFrames::render(std::size_t box, const std::optional<Picture>& had, const Picture& want,
                          const FramePixmap& pixmap) {
  const PictureBoxWidget* const b = boxes_[box];
  painters_[box].paint(had, want, pixmap.id(), b->x() - area_.left, b->y() - area_.top);
}

void WindowFrames::presented_until(std::int64_t monotonic_us) {
  for (PictureBoxWidget* box : boxes_) box->set_window_differs_until(monotonic_us);
}

std::uint32_t WindowFrames::tick_now() const { return GetTickCount(); }

}  // namespace platform::x11
