#include "platform/winlike/winlike_code_page.h"
#include "platform/posix/posix_iconv.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform::winlike {

namespace {

constexpr int kUtf8 = 65001;

std::string iconv_name(int code_page) {
  switch (code_page) {
    case 65001:
      return "UTF-8";
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    default:
      return "CP" + std::to_string(code_page);
  }
}

// Length of the UTF-8 sequence that starts with byte c, 1 for a stray byte.
std::size_t utf8_length(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// skip_utf8: whether a bad input skips one UTF-8 character or one byte.
std::string convert(std::string_view in, int to_code_page, int from_code_page, bool skip_utf8) {
  // Every code page used here keeps ASCII as it is; most texts are nothing else.
  if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::string(in);
  }
  const posix::ScopedIconv cd(iconv_name(to_code_page).c_str(), iconv_name(from_code_page).c_str());
  if (!cd.valid()) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char chunk[256];
  while (src_left > 0) {
    char* dst = chunk;
    std::size_t dst_left = sizeof chunk;
    const std::size_t r = iconv(cd.get(), &src, &src_left, &dst, &dst_left);
    out.append(chunk, dst - chunk);
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace what cannot be converted and go on behind it.
    std::size_t skip = skip_utf8 ? utf8_length(static_cast<unsigned char>(*src)) : 1;
    if (skip > src_left) skip = src_left;
    src += skip;
    src_left -= skip;
    out += '?';
  }
  char* dst = chunk;
  std::size_t dst_left = sizeof chunk;
  iconv(cd.get(), nullptr, nullptr, &dst, &dst_left);
  out.append(chunk, dst - chunk);
  return out;
}

}  // namespace

std::string utf8_to_code_page(std::string_view utf8, int code_page) { return convert(utf8, code_page, kUtf8, true); }

std::string code_page_to_utf8(std::string_view bytes, int code_page) { return convert(bytes, kUtf8, code_page, false); }

}  // namespace platform::winlike
