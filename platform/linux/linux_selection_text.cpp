/*
 * Turns pasted bytes into valid UTF-8 in one pass that ends at the first zero byte. Latin-1 input
 * is re-encoded byte by byte, while UTF-8 input is checked sequence by sequence and copied or
 * replaced.
 */
#include "platform/linux/linux_selection_text.h"

#include <cstddef>
#include <cstdint>

namespace platform::linux_desktop {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Two bytes suffice, as only Latin-1 values up to 0xFF come here: 0xE9 becomes C3 A9.
void append_code_point(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the valid UTF-8 sequence at the start of `rest`, or 0 when it starts with
// none (overlong forms, surrogates and values past U+10FFFF are not valid).
std::size_t valid_sequence(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Bounds of the second byte, narrowed below for leads that could otherwise start overlong forms
  // (E0, F0), surrogates (ED) or values past U+10FFFF (F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end is invalid; testing this first keeps byte(1) in range.
  if (rest.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string selection_text(std::string_view bytes, SelectionEncoding encoding) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string out;
  out.reserve(encoding == SelectionEncoding::Latin1 ? bytes.size() * 2 : bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // Drops just the CR: the LF is copied on the next round, and a lone CR stays.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (encoding == SelectionEncoding::Latin1) {
      append_code_point(out, static_cast<unsigned char>(bytes[i]));
      ++i;
      continue;
    }
    const std::size_t length = valid_sequence(bytes.substr(i));
    if (length == 0) {
      out += kReplacement;
      // Advances one byte only, so E2 82 41 gives two U+FFFD and then A.
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace platform::linux_desktop
