/*
 * Answers the program's path and the twips per pixel from the machine's settings, without
 * recording.
 */
#include "platform/backend.h"
#include "platform/headless/null_internal.h"

namespace platform {

using headless::machine;

std::string app_path() { return machine().app_path; }

float twips_per_pixel_x() { return machine().tpp_x; }

float twips_per_pixel_y() { return machine().tpp_y; }

}  // namespace platform
