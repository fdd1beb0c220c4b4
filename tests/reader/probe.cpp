// Answers a list of profile look-ups, one per line of the query file given as the first
// argument: "file<TAB>section<TAB>key", every name passed as it stands. For each line it prints the count that the
// reader returned and the bytes of the buffer up to that count, in hex.
//
// Built twice: against the Windows reader (cross-compiled, run under Wine), and against
// the program's own reader for systems without one (PROBE_OWN_READER).

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef PROBE_OWN_READER
#include <cstdint>
#include <span>

#include "platform/posix/posix_file.h"
#include "platform/winlike/winlike_profile.h"
#else
#include <windows.h>
#endif

namespace {

constexpr unsigned kBuffer = 1024;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

int g_code_page = 0;  // of the system whose reader the own one stands in for

unsigned read_value(const std::string& file, const std::string& section, const std::string& key, char* buffer) {
#ifdef PROBE_OWN_READER
  // As the Linux program reads: in pieces, holes as counts of zeros.
  platform::ProfileScan scan(section, key, kBuffer - 1);
  std::optional<std::string> value;
  if (platform::posix::read_file_pieces(
          file, [&](std::string_view bytes) { return scan.feed(bytes); },
          [&](std::uint64_t zeros) { return scan.feed_zeros(zeros); })) {
    value = scan.finish();
  }
  return platform::store_profile_value(value, "", std::span<char>(buffer, kBuffer), g_code_page);
#else
  return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, kBuffer, file.c_str());
#endif
}

}  // namespace

// usage: probe [--code-page N] QUERY_FILE
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc == 4 && std::string(argv[1]) == "--code-page") g_code_page = std::stoi(argv[2]);
  std::ifstream queries(argv[argc - 1], std::ios::binary);
  std::string line;
  while (std::getline(queries, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = split(line);
    if (f.size() != 3) continue;
    std::vector<char> buffer(kBuffer, '\x7f');
    const unsigned count = read_value(f[0], f[1], f[2], buffer.data());
    std::printf("%u ", count);
    for (unsigned i = 0; i < count && i < kBuffer; ++i) std::printf("%02x", static_cast<unsigned char>(buffer[i]));
    std::printf("\n");
  }
  return 0;
}
