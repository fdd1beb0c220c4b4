// Starts a program and reports how long it took until the X server mapped its first
// top-level window. Listens for MapNotify on the root window (no window manager runs, so
// every program maps its own windows directly), so the figure is the server's event, not
// a polling interval.
//
//   mapwait [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// Prints one line, "map_ms=12.345 pid=4242 window=0x200001", as soon as the map arrives,
// then stays as the program's parent until it ends: SIGTERM and SIGINT are passed on, and
// the exit status is the program's. With no map before the timeout it prints
// "map_ms=timeout pid=..." and ends the program.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

volatile sig_atomic_t child_pid = 0;

void pass_on(int signal_number) {
  if (child_pid > 0) kill(child_pid, signal_number);
}

int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

int usage() {
  std::fprintf(stderr, "usage: mapwait [--timeout SECONDS] -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double timeout_s = 30;
  int first = 1;
  while (first < argc && std::strcmp(argv[first], "--") != 0) {
    if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc) {
      timeout_s = std::atof(argv[first + 1]);
      first += 2;
    } else {
      return usage();
    }
  }
  if (first + 1 >= argc) return usage();
  char** program = argv + first + 1;

  DisplayPtr display{XOpenDisplay(nullptr)};
  if (!display) {
    std::fprintf(stderr, "mapwait: cannot open display\n");
    return 2;
  }
  const int x_fd = ConnectionNumber(display.get());
  fcntl(x_fd, F_SETFD, FD_CLOEXEC);
  XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
  // The selection must be in force before the program can map anything.
  XSync(display.get(), False);

  struct sigaction action {};
  action.sa_handler = pass_on;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  const double start = now_ms();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("mapwait: fork");
    return 2;
  }
  if (pid == 0) {
    execvp(program[0], program);
    std::fprintf(stderr, "mapwait: cannot run %s: %s\n", program[0], std::strerror(errno));
    _exit(127);
  }
  child_pid = pid;

  // A pidfd makes the program's early death wake the wait as the map would.
  Fd pid_fd{static_cast<int>(syscall(SYS_pidfd_open, pid, 0))};
  std::string result = "timeout";
  Window mapped = 0;
  bool exited_early = false;
  while (result == "timeout") {
    while (XPending(display.get()) > 0) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type == MapNotify) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", now_ms() - start);
        result = text;
        mapped = event.xmap.window;
        break;
      }
    }
    if (result != "timeout") break;
    const double left = start + timeout_s * 1e3 - now_ms();
    if (left <= 0) break;
    pollfd fds[2] = {{x_fd, POLLIN, 0}, {pid_fd.get(), POLLIN, 0}};
    const int ready = poll(fds, pid_fd.get() >= 0 ? 2 : 1, static_cast<int>(left) + 1);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && pid_fd.get() >= 0 && (fds[1].revents & POLLIN)) {
      exited_early = true;
      break;
    }
  }
  display.reset();

  std::printf("map_ms=%s pid=%d window=0x%lx\n", exited_early ? "exited" : result.c_str(), static_cast<int>(pid),
              static_cast<unsigned long>(mapped));
  std::fflush(stdout);
  if (result == "timeout" && !exited_early) kill(pid, SIGTERM);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return exit_status_of(status);
}
