/*
 * Looks up one key in INI text held in memory and copies its value into a caller's buffer. The
 * search walks the bytes line by line with a string view that shrinks from the front, so the value
 * it finds still points into the file's bytes. The reader then takes the default if the search
 * gave nothing, cuts the text to whole characters that fit and adds the zero.
 */
#include "platform/common/profile.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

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

std::string_view unquote(std::string_view value) {
  // The size test keeps a lone quote from serving as both ends. One pair is removed: "a", three
  // bytes long, gives substr(1, 1), which is a.
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool is_lead_byte(int code_page, unsigned char c) {
  return (code_page == 936 || code_page == 950) && c >= 0x81 && c <= 0xFE;
}

// How many of the first `limit` bytes of the text hold whole characters.
std::size_t whole_characters(std::string_view text, std::size_t limit, int code_page) {
  std::size_t i = 0;
  while (i < limit) {
    const std::size_t width = is_lead_byte(code_page, static_cast<unsigned char>(text[i])) ? 2 : 1;
    // With a limit of 2, a one-byte letter followed by a lead byte stops at 1, because the pair
    // would end at 3.
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

std::optional<std::string_view> find_value(std::string_view file, std::string_view section, std::string_view key) {
  if (file.size() >= 3 && file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  bool in_section = section.empty();  // keys before the first header form a nameless section
  bool section_seen = false;
  while (!file.empty()) {
    const std::size_t end = file.find_first_of("\r\n");
    std::string_view line = trim(file.substr(0, end));
    // One break byte is taken, so CR LF leaves an empty line behind, which the next pass skips.
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const std::size_t close = line.rfind(']');
      // A line with [ but no ] is read as a key line instead.
      if (close != std::string_view::npos) {
        if (in_section && section_seen) return std::nullopt;  // only the first such section counts
        in_section = same_name(trim(line.substr(1, close - 1)), section);
        section_seen = section_seen || in_section;
        continue;
      }
    }
    if (!in_section) continue;
    const std::size_t equals = line.find('=');
    const std::string_view name = trim(line.substr(0, equals));
    if (!same_name(name, key)) continue;
    // A bare key counts as found with an empty value, so the default is not used.
    if (equals == std::string_view::npos) return std::string_view{};
    const std::string_view value = unquote(trim(line.substr(equals + 1)));
    return value.substr(0, value.find('\0'));  // values are texts: a zero byte ends one
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t read_profile_string(std::optional<std::string_view> file, std::string_view section, std::string_view key,
                                  std::string_view default_value, std::span<char> buffer, int code_page) {
  // Must come first: size() - 1 below would wrap round on an empty buffer.
  if (buffer.empty()) return 0;
  std::optional<std::string_view> value;
  if (file) value = find_value(*file, section, key);
  if (!value) {
    while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
    value = default_value;
  }
  const std::size_t count = whole_characters(*value, std::min(value->size(), buffer.size() - 1), code_page);
  std::copy_n(value->data(), count, buffer.data());
  buffer[count] = '\0';
  return static_cast<std::uint32_t>(count);
}

}  // namespace platform
