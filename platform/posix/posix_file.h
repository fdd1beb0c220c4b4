#pragma once

// Reading the files beside the program on a POSIX system. Only a regular file counts: a
// FIFO, a socket, a device or a directory in its place is treated as missing, and none of
// them is waited on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/owned.h"

namespace platform::posix {

void close_fd(int fd);
// Owns a file descriptor; -1 holds none.
using OwnedFd = Owned<int, close_fd, -1>;

// Reads a regular file in pieces, in order: its bytes, and each hole of a sparse file as a
// count of zero bytes, so that a file of any size costs what its data costs. Either call
// returns false to stop. false when the file is missing, not a regular file or unreadable.
bool read_file_pieces(const std::string& path, const std::function<bool(std::string_view)>& bytes,
                      const std::function<bool(std::uint64_t)>& zeros);

// The bytes of a regular file, or nullopt when it is missing, unreadable or not a file.
std::optional<std::string> read_regular_file(const std::string& path);

// Whether the path names a regular file that this process may read.
bool is_readable_regular_file(const std::string& path);

}  // namespace platform::posix
