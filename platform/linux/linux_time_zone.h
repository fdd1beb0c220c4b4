#pragma once

// The time zone that the C library converts local times in, kept with the system's while the
// program runs. The library reads its zone file at the first conversion and, as long as TZ
// keeps its value, never again: a zone changed by the user (a new /etc/localtime, or another
// file in the place that TZ names) would go unseen until the program's end.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::linux_desktop {

// The file that holds the zone which TZ names, as the C library finds it: TZ unset, the
// system's zone (/etc/localtime); empty, UTC's file; a name that is no absolute path, under
// TZDIR (else /usr/share/zoneinfo). nullopt where TZ names no file at all (":").
std::optional<std::string> zone_file(const char* tz, const char* tzdir);

// What tells that a file has been changed or replaced; all zero for no file.
struct FileStamp {
  mode_t type = 0;  // S_IFREG and its like
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file that a path leads to, links followed; nullopt when there is none.
std::optional<FileStamp> stamp_of(const std::string& path);

// Has the C library read the zone again, from the file that TZ names now.
void read_zone_again();

// Looks at the zone file at most once a second, and has the zone read again when the file
// is another one or has changed since the library last read it.
class ZoneFollower {
 public:
  // now_ms: a reading of a clock that only goes forward (the tick counter). Whether the zone
  // was read again, after the first look: times of day written before are of the old zone.
  bool follow(std::uint32_t now_ms);

 private:
  std::optional<std::uint32_t> looked_at_;
  FileStamp seen_;   // at the last look
  FileStamp taken_;  // when the library last read the zone
};

}  // namespace platform::linux_desktop
