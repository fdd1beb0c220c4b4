/*
 * Connects a frame queue to the picture boxes of one window. The queue calls back through the
 * canvas methods to draw, place and show a box by its index, while two FLTK callbacks drive it: a
 * check that sends before each wait, and a one-shot timeout that opens the Present link after the
 * window is mapped.
 */
#include "platform/x11/x11_window_frames.h"

#include <FL/Fl.H>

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

// Painters come out in the order of the boxes, so one index serves for both lists.
std::vector<CellPainter> painters_for(const std::vector<PictureBoxWidget*>& boxes) {
  std::vector<CellPainter> painters;
  for (PictureBoxWidget* box : boxes) painters.emplace_back(box->glyphs(), box->magnification());
  return painters;
}

}  // namespace

// The painters are built from the member, not the parameter, which has been moved from by then;
// this relies on boxes_ being declared before painters_.
WindowFrames::WindowFrames(std::vector<PictureBoxWidget*> boxes)
    : boxes_(std::move(boxes)), painters_(painters_for(boxes_)), queue_(*this) {
  if (!boxes_.empty()) Fl::add_check(&WindowFrames::send_check, this);
}

WindowFrames::~WindowFrames() {
  // Both callbacks hold a bare pointer to this object, so neither may outlive it.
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
  // With the earlier timeout removed, a repeated request starts the 0.25 s wait again instead of
  // opening the link twice.
  Fl::add_timeout(kOpenAfterS, &WindowFrames::open_link, this);
}

void WindowFrames::open_link(void* frames) {
  auto* const self = static_cast<WindowFrames*>(frames);
  // The queue may have stopped wanting a link during the wait.
  if (!self->queue_.wants_link()) return;
  // Each box's pixmap whole: a present copies no more than its pixmap holds.
  std::vector<Rect> update;
  for (const PictureBoxWidget* box : self->boxes_) update.push_back({0, 0, box->w(), box->h()});
  std::string why;
  std::unique_ptr<PresentLink> link = PresentLink::open(fl_display, self->window_, update, why);
  self->queue_.open(std::move(link), why);
}

void WindowFrames::send_check(void* frames) { static_cast<WindowFrames*>(frames)->queue_.send(); }

Rect WindowFrames::place(std::size_t box) const {
  const PictureBoxWidget* const b = boxes_[box];
  // Right and bottom are exclusive: x 10 and width 100 give a right edge of 110.
  return {b->x(), b->y(), b->x() + b->w(), b->y() + b->h()};
}

std::unique_ptr<FramePixmap> WindowFrames::new_pixmap(std::size_t box) {
  return std::make_unique<OffscreenPixmap>(boxes_[box]->w(), boxes_[box]->h());
}

void WindowFrames::render(std::size_t box, const std::optional<Picture>& had, const Picture& want,
                          const FramePixmap& pixmap) {
  painters_[box].paint(had, want, pixmap.id(), 0, 0);
}

void WindowFrames::presented_until(std::int64_t monotonic_us) {
  for (PictureBoxWidget* box : boxes_) box->set_window_differs_until(monotonic_us);
}

std::uint32_t WindowFrames::tick_now() const { return GetTickCount(); }

}  // namespace platform::x11
