/*
 * Looks up one integer by name in a block of XSETTINGS bytes, walking the settings from the front.
 * Each entry before the wanted one has to be read through, because only its own fields tell where
 * the next begins. A read that would pass the end moves nothing and fails, and the search then
 * ends with nullopt.
 */
#include "platform/linux/linux_xsettings.h"

#include <cstddef>

namespace platform::linux_desktop {

namespace {

enum SettingType : unsigned char { kInteger = 0, kString = 1, kColor = 2 };

// Names and strings are filled up to a multiple of four bytes: a length of 19 takes 20, and 16
// stays 16.
std::size_t padded(std::size_t length) { return (length + 3) / 4 * 4; }

// Reads the settings' numbers in the byte order that their first byte names.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data), big_endian_(!data.empty() && data[0] == 1) {}

  bool skip(std::size_t bytes) {
    if (data_.size() - at_ < bytes) return false;
    at_ += bytes;
    return true;
  }
  std::optional<std::uint32_t> card(std::size_t bytes) {
    if (data_.size() - at_ < bytes) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      // The most significant byte comes first in either order: the bytes 01 00 in little-endian
      // order are read at index 1, then 0, and give 1.
      const auto byte = static_cast<unsigned char>(data_[at_ + (big_endian_ ? i : bytes - 1 - i)]);
      value = value << 8 | byte;
    }
    at_ += bytes;
    return value;
  }
  std::optional<std::string_view> text(std::size_t length) {
    if (data_.size() - at_ < padded(length)) return std::nullopt;
    const std::string_view text = data_.substr(at_, length);
    at_ += padded(length);
    return text;
  }

 private:
  std::string_view data_;
  // Never past the end of data_, as each read checks what is left before it moves on; so
  // data_.size() - at_ cannot wrap.
  std::size_t at_ = 0;
  bool big_endian_;
};

}  // namespace

std::optional<std::int32_t> xsettings_integer(std::string_view settings, std::string_view name) {
  Reader reader(settings);
  // Byte order and three bytes of padding, the serial, the number of settings.
  if (!reader.skip(4) || !reader.skip(4)) return std::nullopt;
  const std::optional<std::uint32_t> count = reader.card(4);
  if (!count) return std::nullopt;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::uint32_t> type = reader.card(1);
    if (!type || !reader.skip(1)) return std::nullopt;
    const std::optional<std::uint32_t> name_length = reader.card(2);
    if (!name_length) return std::nullopt;
    const std::optional<std::string_view> setting = reader.text(*name_length);
    if (!setting || !reader.skip(4)) return std::nullopt;  // and the serial of its last change
    if (*type == kInteger) {
      const std::optional<std::uint32_t> value = reader.card(4);
      if (!value) return std::nullopt;
      if (*setting == name) return static_cast<std::int32_t>(*value);
    } else if (*type == kString) {
      const std::optional<std::uint32_t> length = reader.card(4);
      if (!length || !reader.text(*length)) return std::nullopt;
    } else if (*type == kColor) {
      if (!reader.skip(8)) return std::nullopt;
    } else {
      // The length of an unknown kind of value is not known, so the next setting could not be
      // found.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace platform::linux_desktop
