#include <gtest/gtest.h>

#include "platform/linux/path.h"

namespace platform::linux_desktop {
namespace {

TEST(PathTest, TheProgramsBackslashesBecomeSlashes) {
  // app_path gives the POSIX directory; the program appends "\" and a file name.
  EXPECT_EQ(posix_path("/usr/lib/tavrelon\\tavrelon.stt"), "/usr/lib/tavrelon/tavrelon.stt");
  EXPECT_EQ(posix_path("/\\digital.ttf"), "//digital.ttf");
  EXPECT_EQ(posix_path("/opt/Zeit Uhr\\a\\b.ttf"), "/opt/Zeit Uhr/a/b.ttf");
}

TEST(PathTest, TheProgramsDirectoryHasNoTrailingSlashUnlessItIsTheRoot) {
  EXPECT_EQ(directory_of("/usr/lib/tavrelon/tavrelon"), "/usr/lib/tavrelon");
  EXPECT_EQ(directory_of("/tavrelon"), "/");
}

}  // namespace
}  // namespace platform::linux_desktop
