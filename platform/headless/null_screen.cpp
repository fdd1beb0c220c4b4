// What the headless machine's screen shows of the picture boxes: their images, and the frames
// drawn ahead for the ticks to come.

#include <algorithm>
#include <stdexcept>

#include "platform/form_rules.h"
#include "platform/headless/null_internal.h"

namespace platform {

namespace headless {

void HeadlessWindow::back_color_changed(int control) {
  if (state_.controls[control].layout->kind != ControlKind::PictureBox) return;
  BoxImage& image = drawing_image(control);
  image.back = state_.controls[control].back;
  image.drawn.clear();
  ++image.clears;
}

Hdc HeadlessWindow::hdc(int control) {
  for (const auto& [hdc, target] : machine().hdcs) {
    if (target.first == this && target.second == control) return hdc;
  }
  const Hdc hdc = machine().next_object++;
  machine().hdcs[hdc] = {this, control};
  return hdc;
}

namespace {

bool come(std::uint32_t tick) { return ticks_after(machine().tick(), tick) >= 0; }

}  // namespace

int HeadlessWindow::frames_ahead() const { return machine().frames_ahead; }

void HeadlessWindow::begin_frame(std::uint32_t tick) {
  if (open_frame_) throw std::logic_error("a frame is open already");
  // Without a screen that shows frames at their times, a frame is drawn at once.
  if (machine().frames_ahead <= 0) return;
  std::vector<std::uint32_t> ahead{tick};
  for (const auto& [control, timeline] : frames) {
    for (const auto& frame : timeline) {
      if (!come(frame.tick) && std::find(ahead.begin(), ahead.end(), frame.tick) == ahead.end()) {
        ahead.push_back(frame.tick);
      }
    }
  }
  if (!come(tick) && static_cast<int>(ahead.size()) > machine().frames_ahead) {
    throw std::logic_error("more frames ahead than the screen takes");
  }
  open_frame_ = tick;
  opened_boxes_.clear();
}

void HeadlessWindow::end_frame() { open_frame_.reset(); }

void HeadlessWindow::drop_frames_after(std::uint32_t tick) {
  for (auto& [control, timeline] : frames) timeline.drop_after(tick);
}

BoxImage& HeadlessWindow::drawing_image(int control) {
  if (!open_frame_) {
    // Drawn at once, it replaces on screen every frame that has come.
    frames[control].take_through(machine().tick());
    return images[control];
  }
  if (std::find(opened_boxes_.begin(), opened_boxes_.end(), control) == opened_boxes_.end()) {
    opened_boxes_.push_back(control);
    return begin_box_frame(control);
  }
  if (BoxImage* const image = frames[control].find(*open_frame_)) return *image;
  throw std::logic_error("the open frame was dropped");
}

// A box's new frame starts as the frame of that box before it, and replaces one queued for
// the same tick.
BoxImage& HeadlessWindow::begin_box_frame(int control) {
  FrameTimeline<BoxImage>& timeline = frames[control];
  timeline.drop_superseded(machine().tick());
  const std::uint32_t tick = *open_frame_;
  const FrameTimeline<BoxImage>::Frame* const before = timeline.shown_at(tick - 1);
  return *timeline.put(tick, before != nullptr ? before->shows : images[control]);
}

const BoxImage& HeadlessWindow::shown_image(int control) const {
  const auto found = frames.find(control);
  if (found != frames.end()) {
    if (const FrameTimeline<BoxImage>::Frame* const frame = found->second.shown_at(machine().tick())) {
      return frame->shows;
    }
  }
  return images.at(control);
}

void set_frames_ahead(int n) { machine().frames_ahead = n; }

void set_desktop_dpi_setting(std::string_view setting) {
  machine().magnification = magnification_for_dpi_setting(setting);
}

const BoxImage& box_image(const Window& window, std::string_view control) {
  return native_of(window).shown_image(control_index(window, control));
}

}  // namespace headless

}  // namespace platform
