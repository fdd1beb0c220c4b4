#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/linux/linux_time_zone.h"

namespace platform::linux_desktop {
namespace {

namespace fs = std::filesystem;

const fs::path kZones = "/usr/share/zoneinfo";

TEST(TimeZoneTest, TheZoneFileIsTheOneTheCLibraryReads) {
  struct Case {
    const char* tz;
    const char* tzdir;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {nullptr, nullptr, "/etc/localtime"},
      {nullptr, "/opt/zones", "/etc/localtime"},
      {"", nullptr, "/usr/share/zoneinfo/Universal"},
      {":", nullptr, std::nullopt},
      {":/home/a/zone", nullptr, "/home/a/zone"},
      {"/home/a/zone", nullptr, "/home/a/zone"},
      {"Asia/Shanghai", nullptr, "/usr/share/zoneinfo/Asia/Shanghai"},
      {":Asia/Shanghai", "/opt/zones", "/opt/zones/Asia/Shanghai"},
      {"Asia/Shanghai", "", "/usr/share/zoneinfo/Asia/Shanghai"},
      {"<+08>-8", nullptr, "/usr/share/zoneinfo/<+08>-8"},  // a rule: no such file, ever
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zone_file(c.tz, c.tzdir), c.file) << (c.tz ? c.tz : "(unset)") << " " << (c.tzdir ? c.tzdir : "");
  }
}

// A zone file of the test's own, named by TZ as ":path".
class ZoneFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrelon-zone-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    const char* const tz = std::getenv("TZ");
    if (tz != nullptr) kept_ = tz;
    fs::create_symlink(kZones / "UTC", zone());
    ::setenv("TZ", (":" + zone().string()).c_str(), 1);
    ::tzset();
  }
  void TearDown() override {
    if (kept_) {
      ::setenv("TZ", kept_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
    fs::remove_all(dir_);
  }
  fs::path zone() const { return dir_ / "zone"; }
  // Replaced whole, as a new link takes the old one's place.
  void link_zone(const char* name) {
    fs::create_symlink(kZones / name, dir_ / "new");
    fs::rename(dir_ / "new", zone());
  }
  static int hour_at_epoch() {
    const std::time_t epoch = 0;
    std::tm local{};
    ::localtime_r(&epoch, &local);
    return local.tm_hour;
  }

  fs::path dir_;
  std::optional<std::string> kept_;
};

TEST_F(ZoneFollowerTest, AChangedZoneFileIsTakenUpOnceItStandsStill) {
  ZoneFollower follower;
  EXPECT_FALSE(follower.follow(0)) << "the first reading is no change";
  EXPECT_EQ(hour_at_epoch(), 0);
  link_zone("Asia/Shanghai");
  EXPECT_FALSE(follower.follow(999));  // within a second of the last look: not looked at
  EXPECT_EQ(hour_at_epoch(), 0);
  EXPECT_FALSE(follower.follow(1000));  // seen changed: taken at the next look if it stays so
  EXPECT_EQ(hour_at_epoch(), 0);
  EXPECT_TRUE(follower.follow(2000));
  EXPECT_EQ(hour_at_epoch(), 8);

  // Written over in place, the same file: its change is seen too.
  fs::remove(zone());
  fs::copy_file(kZones / "Asia/Shanghai", zone());
  follower.follow(3000);
  follower.follow(4000);
  EXPECT_EQ(hour_at_epoch(), 8);
  fs::copy_file(kZones / "Etc/UTC", zone(), fs::copy_options::overwrite_existing);
  EXPECT_FALSE(follower.follow(5000));
  EXPECT_TRUE(follower.follow(6000));
  EXPECT_EQ(hour_at_epoch(), 0);
  EXPECT_FALSE(follower.follow(7000)) << "taken once";
  EXPECT_EQ(std::getenv("TZ"), ":" + zone().string());
}

TEST_F(ZoneFollowerTest, AFileGoneForAMomentOrNoFileIsNotTakenUp) {
  // Replaced by a removal and a new link: a look between the two sees no file, and the zone
  // stays until the new one is there.
  ZoneFollower follower;
  follower.follow(0);
  link_zone("Asia/Shanghai");
  follower.follow(1000);
  follower.follow(2000);
  ASSERT_EQ(hour_at_epoch(), 8);
  fs::remove(zone());
  follower.follow(3000);
  EXPECT_EQ(hour_at_epoch(), 8);
  link_zone("Etc/UTC");
  follower.follow(4000);
  EXPECT_EQ(hour_at_epoch(), 8);
  follower.follow(5000);
  EXPECT_EQ(hour_at_epoch(), 0);

  // A FIFO in its place is never read: without a writer the library would wait on it for
  // ever. Here the test holds one, with bytes in it that a reader would take.
  fs::remove(zone());
  ASSERT_EQ(::mkfifo(zone().c_str(), 0600), 0);
  const int fifo = ::open(zone().c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  const std::string bytes(64, 'x');
  ASSERT_EQ(::write(fifo, bytes.data(), bytes.size()), 64);
  follower.follow(6000);
  follower.follow(7000);
  EXPECT_EQ(hour_at_epoch(), 0);
  char left[128];
  EXPECT_EQ(::read(fifo, left, sizeof left), 64);
  ::close(fifo);
}

TEST_F(ZoneFollowerTest, WithoutTZTheSystemsZoneIsReadAgainAndTZStaysUnset) {
  ::setenv("TZ", ":/etc/localtime", 1);
  ::tzset();
  const int system_hour = hour_at_epoch();
  // The library holds another zone than the system's, and TZ is unset without its knowing.
  ::setenv("TZ", (":" + (kZones / (system_hour == 8 ? "Etc/UTC" : "Asia/Shanghai")).string()).c_str(), 1);
  ::tzset();
  ::unsetenv("TZ");
  ASSERT_NE(hour_at_epoch(), system_hour);
  read_zone_again();
  EXPECT_EQ(hour_at_epoch(), system_hour);
  EXPECT_EQ(std::getenv("TZ"), nullptr);
}

}  // namespace
}  // namespace platform::linux_desktop
