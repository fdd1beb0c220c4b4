#include "platform/x11/x11_scratchpad.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/posix/posix_file.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kRunCommand = 0;

// The window manager's command socket, which i3 names on the root window; sway, whose X
// windows Xwayland shows, names its own (which takes i3's commands) to the programs of its
// session only.
std::optional<std::string> command_socket() {
  if (auto named = text_of(DefaultRootWindow(display()), "I3_SOCKET_PATH")) return named;
  const char* const sway = std::getenv("SWAYSOCK");
  if (sway != nullptr && *sway != '\0') return std::string(sway);
  return std::nullopt;
}

bool send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether the window manager ran the command, by its reply: ["success": true] for each
// command. Waited for, too, as sway drops a command whose sender has gone before it was read.
bool succeeded(int fd) {
  constexpr int kWaitMs = 1000;
  constexpr std::size_t kHeader = 6 + 2 * sizeof(std::uint32_t);
  std::string reply;
  std::size_t wanted = kHeader;
  while (reply.size() < wanted) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kWaitMs) != 1) return false;
    char buffer[512];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    reply.append(buffer, static_cast<std::size_t>(n));
    if (wanted == kHeader && reply.size() >= kHeader) {
      std::uint32_t length = 0;
      std::memcpy(&length, reply.data() + 6, sizeof length);
      wanted = kHeader + length;
    }
  }
  std::string body;
  for (const char c : reply.substr(kHeader)) {
    if (c != ' ' && c != '\n') body += c;
  }
  return body.find("\"success\":true") != std::string::npos;
}

}  // namespace

bool move_to_scratchpad(::Window window) {
  const std::optional<std::string> path = command_socket();
  if (!path) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path->size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path->data(), path->size());
  const posix::OwnedFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd || connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  const std::string command = "[id=" + std::to_string(window) + "] move scratchpad";
  // The message: "i3-ipc", the command's length and its type, in the machine's byte order.
  std::string message = "i3-ipc";
  const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()), kRunCommand};
  message.append(reinterpret_cast<const char*>(header), sizeof header);
  message += command;
  return send_all(fd.get(), message) && succeeded(fd.get());
}

}  // namespace platform::x11
