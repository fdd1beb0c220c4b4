#include "platform/x11/x11_scratchpad.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/posix/posix_file.h"
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

namespace {

constexpr std::uint32_t kRunCommand = 0;

// The window manager's command socket, which i3 names on the root window.
std::optional<std::string> command_socket() { return text_of(DefaultRootWindow(display()), "I3_SOCKET_PATH"); }

bool send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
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
  return send_all(fd.get(), message);
}

}  // namespace platform::x11
