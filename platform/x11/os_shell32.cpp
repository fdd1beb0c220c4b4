// Opening a file or address with the desktop's program for it, through xdg-open.

#include <spawn.h>
#include <sys/wait.h>

#include <FL/Fl.H>

#include <cstdint>
#include <string>

#include "platform/backend.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::intptr_t kStarted = 42;        // above 32: success
constexpr std::intptr_t kFileNotFound = 2;    // no file, or nothing to start it with
constexpr std::intptr_t kNoAssociation = 31;  // an operation other than "open"
constexpr double kReapSeconds = 1.0;

// Collects the exit of a started opener without ever waiting for it.
void reap(void* data) {
  const auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(data));
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) Fl::repeat_timeout(kReapSeconds, reap, data);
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
  Fl::add_timeout(kReapSeconds, reap, reinterpret_cast<void*>(static_cast<std::intptr_t>(pid)));
  return kStarted;
}

}  // namespace platform
