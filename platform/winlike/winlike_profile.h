#pragma once

// The profile reader for backends whose system has none: the value of a key in a file of
// INI form, with the system reader's results. Names match without regard to ASCII case;
// blanks around names and values are dropped; a value in matching quotes loses them;
// the first matching section and, in it, the first matching key count; a zero byte ends
// a value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The most bytes that one look-up reads of a file, holes not counted. No settings file comes
// near it; a file without end (a link to /proc/self/pagemap) would hold the window back for
// ever. A look-up that reaches it without an answer answers as for a missing key.
inline constexpr std::uint64_t kLongestProfileRead = std::uint64_t{16} << 20;

// One look-up over a file that arrives in pieces, in order: memory stays within the value's
// limit whatever the file's size, and a long run of zero bytes (a hole of a sparse file)
// costs nothing. Up to kLongestProfileRead, the results are those of reading the file whole.
class ProfileScan {
 public:
  // value_limit: how many bytes of the value are wanted.
  ProfileScan(std::string_view section, std::string_view key, std::size_t value_limit);

  // The next bytes of the file; false once the answer is known and the rest is not needed,
  // or once kLongestProfileRead bytes have come.
  bool feed(std::string_view bytes);
  bool feed_zeros(std::uint64_t count);
  // The value, at most value_limit bytes of it, or nullopt when the key is not there.
  std::optional<std::string> finish();

 private:
  // Whether the text put so far, without blanks around it, is the name.
  class NameMatch {
   public:
    explicit NameMatch(std::string_view name) : name_(name) {}
    void reset() { *this = NameMatch(name_); }
    void put(char c);
    bool failed() const { return failed_; }
    bool equal() const;

   private:
    std::string_view name_;
    std::size_t matched_ = 0;
    bool started_ = false;
    bool failed_ = false;
  };

  // A value as it comes: its first bytes, and where its last blank-free byte lies.
  class Value {
   public:
    explicit Value(std::size_t limit) : limit_(limit) {}
    void reset() { *this = Value(limit_); }
    void put(char c);
    void put_run(std::string_view bytes);  // the same as put() for each, once full
    void put_zeros(std::uint64_t count);
    bool full() const { return kept_.size() > limit_; }
    std::string text() const;

   private:
    std::size_t limit_;
    std::string kept_;  // the first limit + 1 bytes from the first non-blank on
    bool started_ = false;
    std::uint64_t length_ = 0;  // bytes from the first non-blank on
    std::uint64_t end_ = 0;     // one past the last non-blank
    char last_ = 0;             // the last non-blank
  };

  // How the bytes of the current line are looked at.
  enum class Mode {
    Bytes,     // one at a time
    Skip,      // nothing in the rest of the line can change its outcome
    Bracket,   // only a later "]" can: it spoils the section name that matched
    ValueRun,  // the rest of the line is the value, and its first bytes are kept
  };

  bool take(std::string_view bytes);
  void scan(std::string_view bytes);
  void step(char c);
  void update_mode();
  bool key_dead() const;
  void end_line();

  std::string_view section_;
  std::string_view key_;
  std::size_t budget_;  // zero bytes after which every name has failed and the value is full
  std::uint64_t read_left_ = kLongestProfileRead;
  std::string head_;  // the first bytes, until it is known whether they are a byte-order mark
  bool head_pending_ = true;
  bool in_section_;
  bool section_seen_ = false;
  bool done_ = false;
  std::optional<std::string> result_;

  // The current line.
  Mode mode_ = Mode::Bytes;
  bool started_ = false;  // a non-blank came
  bool bracket_line_ = false;
  NameMatch header_;  // after the "["
  bool header_closed_ = false;
  bool header_equal_ = false;  // the name before the last "]" so far is the section
  NameMatch name_;             // before the first "="
  bool equals_seen_ = false;
  bool key_equal_ = false;
  Value value_;
};

// file: the file's bytes, or nullopt when it cannot be read. The buffer receives at most
// size - 1 bytes of the value (or of the default) and a zero byte; in a double-byte code
// page (936, 950) a character that does not fit whole is left out. Returns the count of
// bytes stored before the zero.
std::uint32_t read_profile_string(std::optional<std::string_view> file, std::string_view section, std::string_view key,
                                  std::string_view default_value, std::span<char> buffer, int code_page = 0);

// The same, with the value that a ProfileScan found (nullopt: the file or the key is missing).
std::uint32_t store_profile_value(const std::optional<std::string>& value, std::string_view default_value,
                                  std::span<char> buffer, int code_page = 0);

}  // namespace platform
