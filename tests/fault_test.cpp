/*
 * Starts the program on the headless machine with broken settings or an oversized target, then
 * lets three seconds pass to see that it still times and has not ended.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/program_test.h"

namespace tavrelon::testing {
namespace {

std::string random_bytes(std::size_t size) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string many_lines(int count) {
  std::string bytes = "[En]\r\n";
  for (int i = 0; i < count; ++i) bytes += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  // This key stands last, so its text reaches the caption only if reading gets past all the lines
  // before it.
  return bytes + "sh5=Found at the end\r\n";
}

class FaultTest : public ProgramTest {
 protected:
  // The window is up and the read-outs keep ticking.
  void expect_running() {
    EXPECT_TRUE(headless::visible(main_window()));
    // The exact reading below needs a fresh start, with no time advanced since.
    headless::advance(3000);
    EXPECT_EQ(model().timing.ElapsedHms, "00:00:03");
    EXPECT_FALSE(headless::ended());
  }
};

TEST_F(FaultTest, WhateverLiesInPlaceOfTheSettingsTheProgramStartsAndTimes) {
  const struct {
    const char* what;
    std::string bytes;
    const char* caption;
  } cases[] = {
      {"empty", "", ""},
      {"random bytes", random_bytes(10 << 20), ""},
      {"100,000 lines", many_lines(100'000), "Found at the end"},
      {"no line ends", std::string(1 << 20, '['), ""},
  };
  for (const auto& c : cases) {
    // Each case has its own SetUp and TearDown, inside the pair that gtest runs around the whole
    // body.
    SetUp();
    headless::put_file("C:\\Tavrelon\\tavrelon.stt", c.bytes);
    start();
    EXPECT_EQ(main_window().caption(), c.caption) << c.what;
    EXPECT_EQ(f().target_box.text(), "12:00:00") << c.what;
    expect_running();
    TearDown();
  }
}

TEST_F(FaultTest, AMegabyteTargetIsComparedAndNeverMatches) {
  start();
  headless::type_text(main_window(), "Text1", std::string(1 << 20, '0'));
  expect_running();
  // Asked after the three seconds, so that time has passed with the long target in place.
  EXPECT_TRUE(headless::calls_named("ExitWindowsEx").empty());
  EXPECT_EQ(f().target_box.text().size(), 1u << 20);
}

}  // namespace
}  // namespace tavrelon::testing
