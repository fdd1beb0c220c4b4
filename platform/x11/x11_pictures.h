#pragma once

// The program's pictures, embedded as PNG bytes and decoded once on first use.

#include <cstddef>
#include <span>
#include <string_view>

class Fl_Image;
class Fl_RGB_Image;

namespace platform::x11 {

// The PNG bytes of a picture resource; empty when there is none of that name.
std::span<const unsigned char> picture_bytes(std::string_view resource);
// The decoded picture, or nullptr; owned by the program for its whole run.
const Fl_RGB_Image* picture_image(std::string_view resource);
// The picture magnified, each pixel a square of factor x factor; also owned by the program.
const Fl_Image* picture_image(std::string_view resource, int factor);

}  // namespace platform::x11
