#include "platform/winlike/winlike_profile.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1a; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t line_end_in(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (is_line_end(bytes[i])) return i;
  }
  return std::string_view::npos;
}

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

}  // namespace

void ProfileScan::NameMatch::put(char c) {
  if (failed_) return;
  if (!started_) {
    if (is_blank(c)) return;
    started_ = true;
  }
  if (matched_ < name_.size()) {
    if (fold(c) == fold(name_[matched_])) {
      ++matched_;
    } else {
      failed_ = true;
    }
  } else if (!is_blank(c)) {
    failed_ = true;
  }
}

bool ProfileScan::NameMatch::equal() const {
  if (failed_ || matched_ != name_.size()) return false;
  // A text without blanks around it never equals a name with them.
  return name_.empty() || (!is_blank(name_.front()) && !is_blank(name_.back()));
}

void ProfileScan::Value::put(char c) {
  if (!started_) {
    if (is_blank(c)) return;
    started_ = true;
  }
  if (!full()) kept_ += c;
  ++length_;
  if (!is_blank(c)) {
    end_ = length_;
    last_ = c;
  }
}

void ProfileScan::Value::put_run(std::string_view bytes) {
  std::size_t last = bytes.size();
  while (last > 0 && is_blank(bytes[last - 1])) --last;
  if (last > 0) {
    end_ = length_ + last;
    last_ = bytes[last - 1];
  }
  length_ += bytes.size();
}

void ProfileScan::Value::put_zeros(std::uint64_t count) {
  while (count > 0 && !full()) {
    put('\0');
    --count;
  }
  if (count == 0) return;
  length_ += count;
  end_ = length_;
  last_ = '\0';
}

std::string ProfileScan::Value::text() const {
  const bool quoted = end_ > 1 && (kept_[0] == '"' || kept_[0] == '\'') && last_ == kept_[0];
  const std::uint64_t from = quoted ? 1 : 0;
  const std::uint64_t length = (quoted ? end_ - 1 : end_) - from;
  std::string_view value(kept_);
  value = value.substr(std::min<std::uint64_t>(from, value.size()));
  value = value.substr(0, std::min<std::uint64_t>({length, limit_, value.size()}));
  return std::string(value.substr(0, value.find('\0')));  // values are texts: a zero byte ends one
}

ProfileScan::ProfileScan(std::string_view section, std::string_view key, std::size_t value_limit)
    : section_(section),
      key_(key),
      budget_(std::max(section.size(), key.size()) + value_limit + 8),
      in_section_(section.empty()),  // keys before the first header form a nameless section
      header_(section),
      name_(key),
      value_(value_limit) {}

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
  static constexpr char kZeros[256] = {};
  // One at a time until every name has failed and the value is full; after that a zero byte
  // changes nothing but the value's length.
  std::uint64_t one_by_one = std::min<std::uint64_t>(count, budget_);
  while (one_by_one > 0 && !done_) {
    const auto some = static_cast<std::size_t>(std::min<std::uint64_t>(one_by_one, sizeof kZeros));
    take(std::string_view(kZeros, some));
    one_by_one -= some;
    count -= some;
  }
  if (count > 0 && !done_ && (mode_ == Mode::ValueRun || (mode_ == Mode::Bytes && equals_seen_)))
    value_.put_zeros(count);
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
    switch (mode_) {
      case Mode::Bytes: {
        const char c = bytes.front();
        bytes.remove_prefix(1);
        if (is_line_end(c)) {
          end_line();
        } else {
          step(c);
        }
        break;
      }
      case Mode::Skip: {
        const std::size_t end = line_end_in(bytes);
        if (end == std::string_view::npos) return;
        bytes.remove_prefix(end + 1);
        end_line();
        break;
      }
      case Mode::Bracket: {
        std::size_t at = 0;
        while (at < bytes.size() && bytes[at] != ']' && !is_line_end(bytes[at])) ++at;
        if (at == bytes.size()) return;
        const char c = bytes[at];
        bytes.remove_prefix(at + 1);
        if (c == ']') {
          header_closed_ = true;
          header_equal_ = false;
          mode_ = Mode::Skip;
        } else {
          end_line();
        }
        break;
      }
      case Mode::ValueRun: {
        const std::size_t end = line_end_in(bytes);
        value_.put_run(bytes.substr(0, end));
        if (end == std::string_view::npos) return;
        bytes.remove_prefix(end + 1);
        end_line();
        break;
      }
    }
  }
}

void ProfileScan::step(char c) {
  if (!started_) {
    if (is_blank(c)) return;
    started_ = true;
    bracket_line_ = c == '[';
  } else if (bracket_line_) {
    if (c == ']') {
      header_closed_ = true;
      header_equal_ = header_.equal();
    }
    header_.put(c);
  }
  if (!equals_seen_) {
    if (c == '=') {
      equals_seen_ = true;
      key_equal_ = name_.equal();
    } else {
      name_.put(c);
    }
  } else {
    value_.put(c);
  }
  update_mode();
}

bool ProfileScan::key_dead() const { return !in_section_ || (equals_seen_ ? !key_equal_ : name_.failed()); }

void ProfileScan::update_mode() {
  if (bracket_line_) {
    if (!header_.failed()) return;
    if (header_closed_ && !header_equal_) {
      mode_ = Mode::Skip;
    } else if (header_closed_ || key_dead()) {
      mode_ = Mode::Bracket;
    }
  } else if (key_dead()) {
    mode_ = Mode::Skip;
  } else if (equals_seen_ && value_.full()) {
    mode_ = Mode::ValueRun;
  }
}

void ProfileScan::end_line() {
  if (started_) {
    if (bracket_line_ && header_closed_) {
      if (in_section_ && section_seen_) {
        done_ = true;  // only the first such section counts
      } else {
        in_section_ = header_equal_;
        section_seen_ = section_seen_ || in_section_;
      }
    } else if (in_section_ && (equals_seen_ ? key_equal_ : name_.equal())) {
      result_ = equals_seen_ ? value_.text() : std::string();
      done_ = true;
    }
  }
  mode_ = Mode::Bytes;
  started_ = false;
  bracket_line_ = false;
  header_.reset();
  header_closed_ = false;
  header_equal_ = false;
  name_.reset();
  equals_seen_ = false;
  key_equal_ = false;
  value_.reset();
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
