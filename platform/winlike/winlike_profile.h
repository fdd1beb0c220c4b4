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
  // The file a line at a time, each held within a bound that the line's length does not move:
  // blanks in front dropped, a run of blanks kept up to `run` bytes, and past `held` bytes no
  // more than what can still change what the line says (whether a "]" came, and the last
  // non-blank byte). Bounds larger than every name and the value's limit give the line that
  // is handed on the same meaning as the whole one.
  class LineReader {
   public:
    LineReader(std::size_t run, std::size_t held) : run_(run), held_limit_(held) {}
    void put(std::string_view bytes);  // with no line end among them
    void put_zeros(std::uint64_t count);
    std::string_view line();  // the line read since the last clear()
    void clear();

   private:
    void hold(char c);

    std::size_t run_;
    std::size_t held_limit_;
    std::string held_;
    std::size_t blanks_ = 0;  // at the end of held_
    bool past_close_ = false;
    bool past_text_ = false;
    char past_last_ = 0;
  };

  bool take(std::string_view bytes);
  void scan(std::string_view bytes);
  void end_line();

  std::string_view section_;
  std::string_view key_;
  std::size_t value_limit_;
  std::uint64_t read_left_ = kLongestProfileRead;
  std::string head_;  // the first bytes, until it is known whether they are a byte-order mark
  bool head_pending_ = true;
  bool in_section_;
  bool section_seen_ = false;
  bool done_ = false;
  std::optional<std::string> result_;
  LineReader line_;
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
