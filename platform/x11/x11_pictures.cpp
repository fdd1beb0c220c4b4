/*
 * Turns resource names into FLTK images through two static caches: decoded PNGs by name, and
 * enlarged copies by name and factor, which are made from the first.
 */
#include "platform/x11/x11_pictures.h"

#include <FL/Fl_PNG_Image.H>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform::x11 {

const Fl_RGB_Image* picture_image(std::string_view resource) {
  static std::map<std::string, std::unique_ptr<Fl_PNG_Image>, std::less<>> cache;
  if (resource.empty()) return nullptr;
  const auto found = cache.find(resource);
  if (found != cache.end()) return found->second.get();
  const std::span<const unsigned char> bytes = picture_bytes(resource);
  std::unique_ptr<Fl_PNG_Image> image;
  if (!bytes.empty()) {
    // A string_view need not end in a zero byte; c_str() does.
    const std::string name(resource);
    image = std::make_unique<Fl_PNG_Image>(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    if (image->w() <= 0 || image->h() <= 0) image.reset();
  }
  // A missing or undecodable picture is stored as null too, so later calls return nullptr without
  // trying again.
  return cache.emplace(std::string(resource), std::move(image)).first->second.get();
}

const Fl_Image* picture_image(std::string_view resource, int factor) {
  const Fl_RGB_Image* image = picture_image(resource);
  // Factor 1 or less shares the decoded image; at factor 3 a 16x16 picture gets its own 48x48
  // copy.
  if (image == nullptr || factor <= 1) return image;
  static std::map<std::pair<std::string, int>, std::unique_ptr<Fl_Image>> cache;
  std::unique_ptr<Fl_Image>& copy = cache[{std::string(resource), factor}];
  // FLTK scales to the nearest pixel unless told otherwise: every pixel is repeated.
  if (copy == nullptr) copy.reset(const_cast<Fl_RGB_Image*>(image)->copy(image->w() * factor, image->h() * factor));
  return copy.get();
}

}  // namespace platform::x11
