#include "platform/posix/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform::posix {

namespace {

// Owns a file descriptor.

// Opened without waiting: a FIFO without a writer would block open() until one comes, and a
// socket cannot be opened at all. Kept only when it is a regular file.
int open_regular(const std::string& path, struct stat& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Where the next hole begins at or after `from`; the file's end when the system does not say.
off_t hole_at(int fd, off_t from, off_t size) {
  const off_t hole = ::lseek(fd, from, SEEK_HOLE);
  return hole < 0 ? size : std::min(hole, size);
}

// Where the next data begins at or after `from`: `from` itself when the system does not say.
off_t data_at(int fd, off_t from, off_t size) {
  const off_t data = ::lseek(fd, from, SEEK_DATA);
  if (data >= 0) return std::min(data, size);
  return errno == ENXIO ? size : from;  // ENXIO: nothing but a hole up to the end
}

}  // namespace

bool read_file_pieces(const std::string& path, const std::function<bool(std::string_view)>& bytes,
                      const std::function<bool(std::uint64_t)>& zeros) {
  struct stat info {};
  const OwnedFd fd(open_regular(path, info));
  if (fd.get() < 0) return false;
  std::vector<char> chunk(64 * 1024);
  const off_t size = info.st_size;
  off_t at = 0;
  for (;;) {
    // Up to the size that fstat gave, holes are counted and not read; after it, whatever a
    // file that grew meanwhile holds is read to its end.
    const off_t data = at < size ? data_at(fd.get(), at, size) : at;
    if (data > at) {
      if (!zeros(static_cast<std::uint64_t>(data - at))) return true;
      at = data;
    }
    const off_t until = at < size ? hole_at(fd.get(), at, size) : -1;
    while (until < 0 || at < until) {
      const std::size_t want =
          until < 0 ? chunk.size() : static_cast<std::size_t>(std::min<off_t>(until - at, chunk.size()));
      const ssize_t n = ::pread(fd.get(), chunk.data(), want, at);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;
      at += n;
      if (!bytes(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) return true;
    }
  }
}

std::optional<std::string> read_regular_file(const std::string& path) {
  std::string out;
  const bool read = read_file_pieces(
      path,
      [&](std::string_view piece) {
        out.append(piece);
        return true;
      },
      [&](std::uint64_t count) {
        out.append(static_cast<std::size_t>(count), '\0');
        return true;
      });
  if (!read) return std::nullopt;
  return out;
}

bool is_readable_regular_file(const std::string& path) {
  struct stat info {};
  const OwnedFd fd(open_regular(path, info));
  return fd.get() >= 0;
}

void close_fd(int fd) { ::close(fd); }

}  // namespace platform::posix
