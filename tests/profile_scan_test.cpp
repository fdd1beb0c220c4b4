// The settings reader that takes a file in pieces against the plain reading of the file
// whole: the same answers for every way of cutting the file, holes included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winlike/winlike_profile.h"

namespace {

// The file read whole, line by line: the reading that the comparison with the system's
// reader established.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1a; }
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}
std::optional<std::string> whole(std::string_view file, std::string_view section, std::string_view key,
                                 std::size_t limit) {
  if (file.size() >= 3 && file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  bool in_section = section.empty();
  bool section_seen = false;
  while (!file.empty()) {
    const std::size_t end = file.find_first_of("\r\n");
    std::string_view line = trim(file.substr(0, end));
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos) {
        if (in_section && section_seen) return std::nullopt;
        in_section = same_name(trim(line.substr(1, close - 1)), section);
        section_seen = section_seen || in_section;
        continue;
      }
    }
    if (!in_section) continue;
    const std::size_t equals = line.find('=');
    if (!same_name(trim(line.substr(0, equals)), key)) continue;
    if (equals == std::string_view::npos) return std::string();
    std::string_view value = trim(line.substr(equals + 1));
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    value = value.substr(0, value.find('\0'));
    return std::string(value.substr(0, limit));
  }
  return std::nullopt;
}

// The file fed in random pieces, every run of zeros of some length as a hole.
std::optional<std::string> in_pieces(const std::string& file, std::string_view section, std::string_view key,
                                     std::size_t limit, std::mt19937& random) {
  platform::ProfileScan scan(section, key, limit);
  std::size_t at = 0;
  while (at < file.size()) {
    if (file[at] == '\0' && random() % 2 == 0) {
      std::size_t end = file.find_first_not_of('\0', at);
      if (end == std::string::npos) end = file.size();
      if (!scan.feed_zeros(end - at)) break;
      at = end;
      continue;
    }
    const std::size_t size = std::min<std::size_t>(1 + random() % 9, file.size() - at);
    if (!scan.feed(std::string_view(file).substr(at, size))) break;
    at += size;
  }
  return scan.finish();
}

const char* const kPieces[] = {
    "[En]",
    "[en ]",
    "[ EN]",
    "[Shutdown]",
    "[Gb]",
    "[En",
    "En]",
    "[]",
    "[E]n]",
    "[En]x]",
    "[En] ]",
    "[E n]",
    "sh1",
    " sh1 ",
    "SH1",
    "sh1=",
    "sh1 = ",
    "=",
    "==",
    "\"",
    "'",
    "\"quoted\"",
    "'x\"",
    "value",
    "  ",
    "\t",
    "\r",
    "\n",
    "\r\n",
    "\n\n",
    "\xEF\xBB\xBF",
    "\x1a",
    "\xb0\xa1",
    "k=v",
    "[",
    "]",
    ";",
    "#",
    "sh",
    "1",
    "Auto=1",
    "DefTime=00:00:02",
};

std::string random_file(std::mt19937& random) {
  std::string file;
  const int pieces = static_cast<int>(random() % 40);
  for (int i = 0; i < pieces; ++i) {
    const std::size_t pick = random() % (std::size(kPieces) + 3);
    if (pick == std::size(kPieces)) {
      file.append(random() % 300, '\0');  // a run of zeros, as a hole has them
    } else if (pick == std::size(kPieces) + 1) {
      file.append(random() % 40, 'x');  // a long value or name
    } else if (pick == std::size(kPieces) + 2) {
      file.push_back('\0');
    } else {
      file += kPieces[pick];
    }
  }
  return file;
}

TEST(ProfileScanTest, InPiecesAsWhole) {
  std::mt19937 random(12);
  const std::pair<std::string_view, std::string_view> lookups[] = {
      {"En", "sh1"},  {"en", "SH1"}, {"Shutdown", "Auto"}, {"", "k"},    {"", "sh1"},
      {"E]n", "sh1"}, {"En", ""},    {"En", " sh1"},       {"E n", "x"},
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string file = random_file(random);
    const auto [section, key] = lookups[random() % std::size(lookups)];
    const std::size_t limit = random() % 3 == 0 ? random() % 8 : 1023;
    ASSERT_EQ(in_pieces(file, section, key, limit, random), whole(file, section, key, limit))
        << "file " << ::testing::PrintToString(file) << " [" << section << "] " << key << " limit " << limit;
  }
}

TEST(ProfileScanTest, AGigabyteOfHoleCostsNothing) {
  // A huge file of zeros with the settings after it, and a value of that size: both come
  // through the hole without a byte of it being held.
  platform::ProfileScan after(std::string_view("En"), "sh5", 1023);
  after.feed("[En]\n");
  after.feed_zeros(1ull << 30);
  after.feed("\nsh5=Caption\n");
  EXPECT_EQ(after.finish(), "Caption");

  platform::ProfileScan inside(std::string_view("En"), "sh5", 1023);
  inside.feed("[En]\nsh5=\"a");
  inside.feed_zeros(1ull << 30);
  inside.feed("\"\n");
  EXPECT_EQ(inside.finish(), "a");
}

TEST(ProfileScanTest, ALookUpReadsUpToItsBoundAndNoFurther) {
  // The settings after a filler line: at the bound's last byte they are read, one byte
  // further they are not.
  const std::string settings = "[En]\nsh5=Caption\n";
  const std::string header = "[Filler]\n";
  const auto file_of = [&](std::uint64_t size) {
    return header + std::string(size - header.size() - 1 - settings.size(), 'x') + "\n" + settings;
  };
  std::vector<char> buffer(1024);
  EXPECT_EQ(platform::read_profile_string(file_of(platform::kLongestProfileRead), "En", "sh5", "", buffer), 7u);
  EXPECT_EQ(std::string(buffer.data()), "Caption");
  EXPECT_EQ(platform::read_profile_string(file_of(platform::kLongestProfileRead + 1), "En", "sh5", "none", buffer), 4u);
  EXPECT_EQ(std::string(buffer.data()), "none");

  // A file without end (zeros as data, not as a hole): the scan asks for no more at the bound.
  platform::ProfileScan endless(std::string_view("En"), "sh5", 1023);
  const std::string chunk(64 * 1024, '\0');
  std::uint64_t fed = 0;
  while (fed <= 2 * platform::kLongestProfileRead && endless.feed(chunk)) fed += chunk.size();
  EXPECT_LE(fed, platform::kLongestProfileRead);
  EXPECT_EQ(endless.finish(), std::nullopt);
}

TEST(ProfileScanTest, ALongLineMeansWhatItWouldHeldWhole) {
  // Lines far longer than any name or the value's limit: runs of blanks, and text past the
  // bytes that the reader holds of a line, still decide what the line is.
  const std::string blanks(5000, ' ');
  const std::string text(5000, 'x');
  const std::string v1023(1023, 'x');
  const struct {
    std::string file;
    std::optional<std::string> value;  // of [En] sh1
  } cases[] = {
      {blanks + "[En]\n" + blanks + "sh1=v\n", "v"},
      {"[En" + blanks + "]\nsh1=v\n", "v"},
      {"[En" + blanks + "\t" + blanks + "]\nsh1=v\n", "v"},
      {"[E" + blanks + "n]\nsh1=v\n", std::nullopt},
      {"[En]" + text + "]\nsh1=v\n", std::nullopt},  // the last "]" names the section
      {"[En]\n[" + text + "]\nsh1=v\n", std::nullopt},
      {"[En]\n[" + text + "\nsh1=v\n", "v"},  // no "]": a key, and the section goes on
      {"[En]\nsh1" + blanks + "=" + blanks + "value" + blanks + "\n", "value"},
      {"[En]\nsh1" + blanks + "=" + blanks + "\"" + text + "\"\n", v1023},
      {"[En]\nsh1" + text + "=v\n", std::nullopt},
      {"[En]\nsh1=v" + blanks + "w\n", "v" + std::string(1022, ' ')},
      {"[En]\nsh1=\"" + text + "\"\n", v1023},
      {"[En]\nsh1=\"" + text + "\"" + blanks + "\n", v1023},
      {"[En]\nsh1=\"" + text + "'\n", "\"" + v1023.substr(1)},
      {"[En]\nsh1=" + text + "]\n", v1023},
      {"[En]\nsh1=" + blanks + "'q'\n", "q"},
      {"[En]\nsh1=\"" + blanks + "\"\n", std::string(1023, ' ')},
  };
  for (const auto& c : cases) {
    const std::string shown = c.file.substr(0, 12) + "... of " + std::to_string(c.file.size()) + " bytes";
    std::vector<char> buffer(1024, '\x7f');
    platform::read_profile_string(c.file, "En", "sh1", "none", buffer);
    EXPECT_EQ(std::string(buffer.data()), c.value.value_or("none")) << shown;
    for (const std::size_t piece : {1u, 7u, 4096u}) {
      platform::ProfileScan scan(std::string_view("En"), "sh1", 1023);
      for (std::size_t at = 0; at < c.file.size() && scan.feed(std::string_view(c.file).substr(at, piece));)
        at += piece;
      EXPECT_EQ(scan.finish(), c.value) << shown << " in pieces of " << piece;
    }
  }
}

TEST(ProfileScanTest, TheValueIsCutAtItsLimit) {
  std::vector<char> buffer(1024);
  const std::string file = "[En]\nsh1=" + std::string(5000, 'v') + "\n";
  EXPECT_EQ(platform::read_profile_string(file, "En", "sh1", "", buffer), 1023u);
  EXPECT_EQ(std::string(buffer.data()), std::string(1023, 'v'));
}

}  // namespace
