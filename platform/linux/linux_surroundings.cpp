// The program's directory: the directory of the running file, found without trusting the
// working directory.

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/linux/linux_surroundings.h"
#include "platform/posix/posix_file.h"
#include "platform/winlike/winlike_path.h"

namespace platform {

namespace linux_desktop {

namespace {

std::optional<std::string> read_link(const char* path) {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink(path, buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);  // it may have been cut: try again with room to spare
  }
}

std::optional<std::string> start_directory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

struct FreeText {
  void operator()(char* text) const { std::free(text); }
};

std::optional<std::string> real_path(const std::string& path) {
  const std::unique_ptr<char, FreeText> resolved(::realpath(path.c_str(), nullptr));
  if (resolved == nullptr) return std::nullopt;
  return std::string(resolved.get());
}

std::optional<std::string> text_of(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

// The part of the running file that the loader maps first (the ELF header, the program
// headers and the symbol tables), as it lies in memory: nothing relocates it.
struct FirstSegment {
  const char* bytes = nullptr;
  std::size_t size = 0;
};

int find_first_segment(dl_phdr_info* info, std::size_t, void* out) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type == PT_LOAD && header.p_offset == 0) {
      auto* const segment = static_cast<FirstSegment*>(out);
      segment->bytes = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
      segment->size = header.p_filesz;
    }
  }
  return 1;  // the first entry is the program itself
}

// Whether the file at `path` is the running program: the same file as the kernel's link to
// it where there is one, else the same bytes as its first segment in memory.
bool is_running_file(const std::string& path, const struct stat* self) {
  const posix::OwnedFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (self != nullptr) return info.st_dev == self->st_dev && info.st_ino == self->st_ino;
  FirstSegment segment;
  dl_iterate_phdr(find_first_segment, &segment);
  if (segment.bytes == nullptr || segment.size == 0) return false;
  std::vector<char> bytes(segment.size);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd.get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return std::memcmp(bytes.data(), segment.bytes, segment.size) == 0;
}

std::optional<std::string> find_program_directory() {
  struct stat self {};
  const bool linked = ::stat("/proc/self/exe", &self) == 0;
  const char* const path_variable = std::getenv("PATH");
  const std::vector<std::string> candidates = winlike::program_file_candidates(
      read_link("/proc/self/exe"), text_of(reinterpret_cast<const char*>(getauxval(AT_EXECFN))),
      text_of(program_invocation_name), start_directory(), path_variable != nullptr ? path_variable : "");
  for (const std::string& file : candidates) {
    if (!is_running_file(file, linked ? &self : nullptr)) continue;
    // The directory of the file itself, not of a link to it (/usr/bin/tavrelon links to the
    // installed program), unless the path is too long to resolve.
    const std::string directory = winlike::directory_of(real_path(file).value_or(file));
    return directory.empty() ? "." : directory;
  }
  std::fprintf(stderr,
               "tavrelon: the program's own directory could not be found; no settings file and no font are read\n");
  std::fflush(stderr);
  return std::nullopt;
}

}  // namespace

const std::optional<std::string>& program_directory() {
  static const std::optional<std::string> directory = find_program_directory();
  return directory;
}

std::optional<std::string> system_path(const std::string& ansi_path) {
  const std::optional<std::string>& directory = program_directory();
  const std::string text = app_path();
  // The program appends "\" to the directory unless its text ends in one (settings::AddBackslash).
  const bool appended = text.empty() || text.back() != '\\';
  const std::optional<std::string_view> name = winlike::name_beside(ansi_path, to_ansi(text), appended);
  if (!name) return winlike::posix_path(from_ansi(ansi_path));
  if (!directory) return std::nullopt;
  return winlike::join_beside(*directory, from_ansi(*name));
}

}  // namespace linux_desktop

std::string app_path() {
  const std::optional<std::string>& directory = linux_desktop::program_directory();
  return directory ? winlike::path_text(*directory) : std::string();
}

}  // namespace platform
