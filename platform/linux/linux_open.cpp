// Opening a file or address with the desktop's program for it, through xdg-open.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/linux/linux_event_loop.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::intptr_t kStarted = 42;        // above 32: success
constexpr std::intptr_t kFileNotFound = 2;    // no file, or nothing to start it with
constexpr std::intptr_t kNoAssociation = 31;  // an operation other than "open"
constexpr double kReapSeconds = 1.0;

// The started openers whose exit is not collected yet, each with its next look.
std::map<pid_t, linux_desktop::LoopCall>& started() {
  static std::map<pid_t, linux_desktop::LoopCall> openers;
  return openers;
}

// Collects the exit of a started opener without ever waiting for it.
void reap_later(pid_t pid) {
  started()[pid] = linux_desktop::add_timeout(kReapSeconds, [pid] {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
      reap_later(pid);
    } else {
      started().erase(pid);
    }
  });
}

}  // namespace

std::intptr_t ShellExecuteA(Hwnd owner, const std::string& operation, const std::string* file,
                            const std::string& parameters, const std::string& directory, int show) {
  (void)owner;
  (void)parameters;
  (void)directory;
  (void)show;
  if (file == nullptr || file->empty()) return kFileNotFound;
  if (from_ansi(operation) != "open") return kNoAssociation;
  std::string program = "xdg-open";
  std::string target = from_ansi(*file);
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  // No shell: the address goes to the opener as one argument, whatever it holds.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return kFileNotFound;
  reap_later(pid);
  return kStarted;
}

}  // namespace platform
