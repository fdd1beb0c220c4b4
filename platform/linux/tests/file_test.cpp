/*
 * Exercises the POSIX file readers on real files in a temporary directory that the fixture makes
 * before each test and removes with its contents afterwards. The tests offer things that are not
 * regular files, rebuild a file with a hole from the two callbacks of read_file_pieces, and have a
 * callback stop the reading. The rebuilt bytes must also equal what read_regular_file returns.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/posix_file.h"

namespace platform::posix {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrelon-file-test.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so dir_ is taken from the string only
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(FileTest, SpecialFilesCountAsMissingAndAreNotWaitedOn) {
  // Each of these would block or fail a plain open-and-read: nothing here may wait.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", path("zero"));
  fs::create_directory(path("directory"));
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = path("socket");
  // Strictly less, because copy() writes no terminating zero: the last one comes from the zeroed
  // address.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"fifo", "zero", "directory", "socket", "missing"}) {
    EXPECT_FALSE(read_regular_file(path(name))) << name;
    EXPECT_FALSE(is_readable_regular_file(path(name))) << name;
  }
  ::close(socket);
}

TEST_F(FileTest, HolesComeAsCountsOfZeros) {
  {
    std::ofstream out(path("sparse"), std::ios::binary);
    out << "[En]\n";
  }
  // A megabyte of hole between two pieces of data.
  const int fd = ::open(path("sparse").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Writing past the five bytes already there leaves bytes 5 to 1048575 unwritten; they read as
  // zeros.
  ASSERT_EQ(::pwrite(fd, "sh5=x\n", 6, 1 << 20), 6);
  ::close(fd);
  std::string data;
  std::uint64_t zeros = 0;
  ASSERT_TRUE(read_file_pieces(
      path("sparse"),
      [&](std::string_view bytes) {
        data.append(bytes);
        return true;
      },
      [&](std::uint64_t count) {
        zeros += count;
        data.append(static_cast<std::size_t>(count), '\0');
        return true;
      }));
  EXPECT_EQ(data.size(), (1u << 20) + 6);
  EXPECT_EQ(data.substr(0, 5), "[En]\n");
  EXPECT_EQ(data.substr(1 << 20), "sh5=x\n");
  EXPECT_EQ(data.find_first_not_of('\0', 5), std::size_t{1 << 20});
  // Where the file system keeps holes, most of the megabyte is never read.
  if (zeros > 0) {
    // The allowance of 131072 bytes is for zeros stored as data next to the two written pieces, so
    // at least 917504 must be counted.
    EXPECT_GE(zeros, (1u << 20) - 2 * 65536);
  }
  EXPECT_EQ(read_regular_file(path("sparse")), data);
}

TEST_F(FileTest, AStopEndsTheReading) {
  {
    std::ofstream out(path("long"), std::ios::binary);
    out << std::string(1 << 20, 'a');
  }
  int pieces = 0;
  // A stop asked for by the callback is no failure, so the result is still true.
  EXPECT_TRUE(read_file_pieces(
      path("long"),
      [&](std::string_view) {
        ++pieces;
        return false;
      },
      [](std::uint64_t) { return true; }));
  EXPECT_EQ(pieces, 1);
}

}  // namespace
}  // namespace platform::posix
