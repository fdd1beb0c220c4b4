/*
 * Checks how failures surface: a control looked up by a wrong name or kind throws a message naming
 * the window and the control, while a failure that the program swallows at start-up leaves a trace
 * on stderr only if TAVRELON_TRACE is set.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/forms.h"
#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

constexpr std::array kControls{
    platform::ControlLayout{.name = "Image3", .kind = platform::ControlKind::Image},
    platform::ControlLayout{.name = "Label2", .kind = platform::ControlKind::Label},
};
constexpr platform::WindowLayout kLayout{.name = "Fshutdown", .controls = kControls};

// What resolving a name throws, or "" when it resolves.
template <typename Resolve>
std::string failure_of(Resolve&& resolve) {
  // An exception of another type is not caught here and fails the test.
  try {
    resolve();
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "";
}

TEST(ControlNames, AMissingNameOrKindFailsNamingWindowAndControl) {
  platform::Window window(kLayout);
  EXPECT_EQ(failure_of([&] { window.image("Image3"); }), "");
  EXPECT_EQ(failure_of([&] { window.image("Imgae3"); }), "Fshutdown has no image named \"Imgae3\"");
  // Label2 exists, but as a label, so asking for an image gives the same message as a missing
  // name.
  EXPECT_EQ(failure_of([&] { window.image("Label2"); }), "Fshutdown has no image named \"Label2\"");
  EXPECT_EQ(failure_of([&] { window.timer("Timer1"); }), "Fshutdown has no timer named \"Timer1\"");
}

class TraceTest : public ProgramTest {
 protected:
  // The environment belongs to the whole process, so the variable is removed here, even after a
  // failed assertion, or later tests would trace too.
  void TearDown() override {
    unsetenv("TAVRELON_TRACE");
    ProgramTest::TearDown();
  }
};

// A screen with no twips per pixel makes the window region fail; the program runs on.
TEST_F(TraceTest, ASwallowedFailureIsOneLineOnStderrOnlyWhenAskedFor) {
  // The silent pass must come first: once set, the variable stays set until TearDown.
  for (const bool on : {false, true}) {
    headless::reset();
    headless::set_twips_per_pixel(0, 0);
    if (on) setenv("TAVRELON_TRACE", "1", 1);
    ::testing::internal::CaptureStderr();
    start();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(headless::visible(main_window()));
    if (on) {
      EXPECT_EQ(said, "tavrelon: ShowVideo: window region failed: value out of range\n");
    } else {
      EXPECT_EQ(said, "");
    }
  }
}

}  // namespace
}  // namespace tavrelon::testing
