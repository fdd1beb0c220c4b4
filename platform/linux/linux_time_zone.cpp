#include "platform/linux/linux_time_zone.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace platform::linux_desktop {

namespace {

constexpr std::string_view kSystemZone = "/etc/localtime";
constexpr std::string_view kZoneDirectory = "/usr/share/zoneinfo";
constexpr std::uint32_t kLookEveryMs = 1000;

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// TZ's entry in the environment, as it stands there ("TZ=..."), or null.
char* tz_entry() {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "TZ=", 3) == 0) return *entry;
  }
  return nullptr;
}

// The stamp of the file that TZ names now; an empty one where there is none.
FileStamp zone_stamp() {
  const std::optional<std::string> file = zone_file(std::getenv("TZ"), std::getenv("TZDIR"));
  return file ? stamp_of(*file).value_or(FileStamp{}) : FileStamp{};
}

}  // namespace

std::optional<std::string> zone_file(const char* tz, const char* tzdir) {
  if (tz == nullptr) return std::string(kSystemZone);
  std::string_view name = *tz == '\0' ? "Universal" : tz;
  if (name.front() == ':') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  if (name.front() == '/') return std::string(name);
  const std::string_view directory = tzdir != nullptr && *tzdir != '\0' ? tzdir : kZoneDirectory;
  return std::string(directory) + "/" + std::string(name);
}

std::optional<FileStamp> stamp_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{static_cast<mode_t>(info.st_mode & S_IFMT),
                   info.st_dev,
                   info.st_ino,
                   info.st_size,
                   nanoseconds(info.st_mtim),
                   nanoseconds(info.st_ctim)};
}

void read_zone_again() {
  // The library reads the zone again only when TZ's value differs from the one it last read,
  // so for a moment TZ holds another. Entries are swapped with putenv, which copies nothing:
  // TZ's own entry goes back as it was, and no step can fail half-way and leave another zone.
  static char utc0[] = "TZ=UTC0";
  static char utc1[] = "TZ=UTC1";
  char* const kept = tz_entry();
  const std::string_view value = kept != nullptr ? std::string_view(kept + 3) : std::string_view();
  char* const other = value == "UTC0" || value == ":UTC0" ? utc1 : utc0;
  if (::putenv(other) != 0) return;  // where TZ was unset, adding it may find no memory
  ::tzset();
  if (kept != nullptr) {
    ::putenv(kept);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

bool ZoneFollower::follow(std::uint32_t now_ms) {
  if (looked_at_ && now_ms - *looked_at_ < kLookEveryMs) return false;
  const bool first = !looked_at_;
  looked_at_ = now_ms;
  const FileStamp stamp = zone_stamp();
  // A file is taken once it has stood still from one look to the next, so that a zone file
  // being written, or replaced by a removal and a new link, is never read half-way.
  const bool steady = first || stamp == seen_;
  seen_ = stamp;
  if (!steady || (!first && stamp == taken_)) return false;
  taken_ = stamp;
  // The library would wait on a FIFO for ever; a missing file it takes as UTC at once.
  if (stamp.type != 0 && stamp.type != S_IFREG) return false;
  read_zone_again();
  return !first;
}

}  // namespace platform::linux_desktop
