#include "platform/winlike/winlike_profile.h"

#include <algorithm>

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1a; }
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_lead_byte(int code_page, unsigned char c) {
  return (code_page == 936 || code_page == 950) && c >= 0x81 && c <= 0xFE;
}

// How many of the first `limit` bytes of the text hold whole characters.
std::size_t whole_characters(std::string_view text, std::size_t limit, int code_page) {
  std::size_t i = 0;
  while (i < limit) {
    const std::size_t width = is_lead_byte(code_page, static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// What one line of the file says.
struct Line {
  enum class Kind { Blank, Section, Entry };
  Kind kind = Kind::Blank;
  std::string_view name;   // the section of a header, or the key of an entry
  std::string_view value;  // an entry's, unquoted and cut at its first zero byte; empty without "="
};

// A "[" first and a "]" anywhere after it make a header, named by what lies between the
// "[" and the last "]". Any other line that is not blank is an entry, a key alone included.
Line classify(std::string_view text) {
  text = trim(text);
  if (text.empty()) return {};
  if (text.front() == '[') {
    const std::size_t close = text.rfind(']');
    if (close != std::string_view::npos) return {Line::Kind::Section, trim(text.substr(1, close - 1)), {}};
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {Line::Kind::Entry, text, {}};
  std::string_view value = trim(text.substr(equals + 1));
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return {Line::Kind::Entry, trim(text.substr(0, equals)), value.substr(0, value.find('\0'))};
}

// A longer run of blanks than this is told from a shorter one by no name and by no value cut
// at its limit.
std::size_t run_bound(std::string_view section, std::string_view key, std::size_t value_limit) {
  return std::max({section.size(), key.size(), value_limit}) + 2;
}

}  // namespace

// A header that names the section ends within two runs and the name; an entry of the key has
// the first value_limit + 1 bytes of its value within two runs, the key and the limit. Four
// runs hold either, so of the bytes past them a line needs only whether a "]" came among them
// and the last one that is not blank.
ProfileScan::ProfileScan(std::string_view section, std::string_view key, std::size_t value_limit)
    : section_(section),
      key_(key),
      value_limit_(value_limit),
      in_section_(section.empty()),  // keys before the first header form a nameless section
      line_(run_bound(section, key, value_limit), 4 * run_bound(section, key, value_limit)) {}

void ProfileScan::LineReader::hold(char c) {
  if (!is_blank(c)) {
    held_ += c;
    blanks_ = 0;
  } else if (!held_.empty() && blanks_ < run_) {
    held_ += c;
    ++blanks_;
  }
}

void ProfileScan::LineReader::put(std::string_view bytes) {
  while (!bytes.empty() && held_.size() < held_limit_) {
    hold(bytes.front());
    bytes.remove_prefix(1);
  }
  if (bytes.find(']') != std::string_view::npos) past_close_ = true;
  std::size_t last = bytes.size();
  while (last > 0 && is_blank(bytes[last - 1])) --last;
  if (last > 0) {
    past_text_ = true;
    past_last_ = bytes[last - 1];
  }
}

void ProfileScan::LineReader::put_zeros(std::uint64_t count) {
  const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(count, held_limit_ - held_.size()));
  if (held > 0) {
    held_.append(held, '\0');
    blanks_ = 0;
  }
  if (count > held) {
    past_text_ = true;
    past_last_ = '\0';
  }
}

std::string_view ProfileScan::LineReader::line() {
  // What came past the bound stands in as one "]" when there was one, then the last byte.
  if (past_text_) {
    if (past_close_) held_ += ']';
    held_ += past_last_;
    past_text_ = false;
    past_close_ = false;
  }
  return held_;
}

void ProfileScan::LineReader::clear() {
  held_.clear();
  blanks_ = 0;
  past_close_ = false;
  past_text_ = false;
}

bool ProfileScan::feed(std::string_view bytes) {
  if (done_) return false;
  if (bytes.size() <= read_left_) {
    read_left_ -= bytes.size();
    return take(bytes);
  }
  take(bytes.substr(0, static_cast<std::size_t>(read_left_)));
  read_left_ = 0;
  done_ = true;  // an answer not found by now is none: the key counts as missing
  return false;
}

bool ProfileScan::take(std::string_view bytes) {
  if (head_pending_) {
    const std::size_t head_part = std::min(kByteOrderMark.size() - head_.size(), bytes.size());
    head_.append(bytes.substr(0, head_part));
    bytes.remove_prefix(head_part);
    if (head_.size() < kByteOrderMark.size()) return !done_;
    head_pending_ = false;
    if (head_ != kByteOrderMark) scan(head_);
  }
  scan(bytes);
  return !done_;
}

bool ProfileScan::feed_zeros(std::uint64_t count) {
  if (done_) return false;
  if (head_pending_) {
    // Zeros are no byte-order mark, but they may be what settles that there is none.
    static constexpr char kZeros[3] = {};
    const auto some = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof kZeros));
    take(std::string_view(kZeros, some));
    count -= some;
  }
  line_.put_zeros(count);  // a zero byte ends no line
  return !done_;
}

std::optional<std::string> ProfileScan::finish() {
  if (head_pending_) {
    head_pending_ = false;
    scan(head_);
  }
  if (!done_) end_line();
  return result_;
}

void ProfileScan::scan(std::string_view bytes) {
  while (!bytes.empty() && !done_) {
    const std::size_t end = bytes.find_first_of("\r\n");
    line_.put(bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    end_line();
  }
}

void ProfileScan::end_line() {
  const Line line = classify(line_.line());  // views into the reader's line: clear it after
  switch (line.kind) {
    case Line::Kind::Blank:
      break;
    case Line::Kind::Section:
      if (in_section_ && section_seen_) {
        done_ = true;  // only the first such section counts
      } else {
        in_section_ = same_name(line.name, section_);
        section_seen_ = section_seen_ || in_section_;
      }
      break;
    case Line::Kind::Entry:
      if (in_section_ && same_name(line.name, key_)) {
        result_ = std::string(line.value.substr(0, value_limit_));
        done_ = true;
      }
      break;
  }
  line_.clear();
}

std::uint32_t store_profile_value(const std::optional<std::string>& value, std::string_view default_value,
                                  std::span<char> buffer, int code_page) {
  if (buffer.empty()) return 0;
  std::string_view text;
  if (value) {
    text = *value;
  } else {
    while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
    text = default_value;
  }
  const std::size_t count = whole_characters(text, std::min(text.size(), buffer.size() - 1), code_page);
  std::copy_n(text.data(), count, buffer.data());
  buffer[count] = '\0';
  return static_cast<std::uint32_t>(count);
}

std::uint32_t read_profile_string(std::optional<std::string_view> file, std::string_view section, std::string_view key,
                                  std::string_view default_value, std::span<char> buffer, int code_page) {
  if (buffer.empty()) return 0;
  std::optional<std::string> value;
  if (file) {
    ProfileScan scan(section, key, buffer.size() - 1);
    scan.feed(*file);
    value = scan.finish();
  }
  return store_profile_value(value, default_value, buffer, code_page);
}

}  // namespace platform
