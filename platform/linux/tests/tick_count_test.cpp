#include <gtest/gtest.h>

#include "platform/linux/linux_tick_count.h"

namespace platform::linux_desktop {
namespace {

// A machine that has slept: its boot-time clock is ahead of the monotonic one by the sleep.
timespec slept_machine(clockid_t clock) {
  if (clock == CLOCK_BOOTTIME) return {7'200, 500'000'000};  // two hours since the start...
  if (clock == CLOCK_MONOTONIC) return {3'600, 0};           // ...one of them asleep
  return {0, 0};
}

timespec after_fifty_days(clockid_t clock) {
  if (clock == CLOCK_BOOTTIME) return {50 * 86'400, 0};
  return {0, 0};
}

TEST(TickCountTest, CountsTheTimeAsleepAsWindowsDoes) { EXPECT_EQ(tick_count(slept_machine), 7'200'500u); }

TEST(TickCountTest, WrapsAfterFortyNineDays) {
  EXPECT_EQ(tick_count(after_fifty_days), static_cast<std::uint32_t>(50ull * 86'400'000ull));
}

TEST(TickCountTest, TheSystemsClockIsTheOneRead) {
  const std::uint32_t before = tick_count(read_clock);
  const timespec boot = read_clock(CLOCK_BOOTTIME);
  const auto boot_ms =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(boot.tv_sec) * 1000u + boot.tv_nsec / 1'000'000);
  EXPECT_LE(static_cast<std::uint32_t>(boot_ms - before), 1000u);
}

}  // namespace
}  // namespace platform::linux_desktop
