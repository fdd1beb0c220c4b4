#include "platform/linux/linux_clock_format.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/posix/posix_iconv.h"

namespace platform::linux_desktop {

namespace {

// One piece of a format: a conversion ("%-I": flags and width "-", letter 'I') or, with
// letter 0, literal text.
struct Item {
  char letter = 0;
  std::string flags;  // flags and width, without the E or O modifier
  std::string text;   // literal text
};
using Items = std::vector<Item>;

constexpr std::string_view kTwentyFourHour = "%H:%M:%S";
constexpr std::string_view kTwelveHourDefault = "%I:%M:%S %p";  // what glibc writes for an empty %r

void add_text(Items& items, std::string_view text) {
  if (text.empty()) return;
  if (!items.empty() && items.back().letter == 0) {
    items.back().text += text;
  } else {
    items.push_back({0, {}, std::string(text)});
  }
}

Items parse(std::string_view format) {
  Items items;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    add_text(items, format.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
    if (percent == std::string_view::npos) break;
    std::size_t j = percent + 1;
    while (j < format.size() && std::string_view("_-0^#").find(format[j]) != std::string_view::npos) ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    std::string flags(format.substr(percent + 1, j - percent - 1));
    if (j < format.size() && (format[j] == 'E' || format[j] == 'O')) ++j;  // alternative digits or era
    if (j >= format.size()) {
      add_text(items, format.substr(percent));  // a "%" that ends the format stands for itself
      break;
    }
    const char letter = format[j];
    if (letter == '%') {
      add_text(items, "%");
    } else if (letter == 'n' || letter == 't') {
      add_text(items, " ");  // the clock is one line
    } else {
      items.push_back({letter, std::move(flags), {}});
    }
    i = j + 1;
  }
  return items;
}

// %T, %R and %r written out in the conversions they stand for.
Items expanded(std::string_view format, const TimePieces& pieces, int depth = 0) {
  Items out;
  for (Item& item : parse(format)) {
    if (item.letter == 'T' || item.letter == 'R') {
      for (Item& part : parse(item.letter == 'T' ? kTwentyFourHour : "%H:%M")) out.push_back(std::move(part));
    } else if (item.letter == 'r') {
      const std::string_view twelve = pieces.twelve_hour_format.empty() || depth > 0
                                          ? kTwelveHourDefault
                                          : std::string_view(pieces.twelve_hour_format);
      for (Item& part : expanded(twelve, pieces, depth + 1)) out.push_back(std::move(part));
    } else {
      out.push_back(std::move(item));
    }
  }
  // Neighbouring texts become one, so that separators are found between conversions.
  Items merged;
  for (Item& item : out) {
    if (item.letter == 0) {
      add_text(merged, item.text);
    } else {
      merged.push_back(std::move(item));
    }
  }
  return merged;
}

bool is_time_conversion(char letter) { return std::string_view("HkIlMSpP").find(letter) != std::string_view::npos; }
bool is_hour(char letter) { return std::string_view("HkIl").find(letter) != std::string_view::npos; }
bool is_twelve_hour(char letter) { return letter == 'I' || letter == 'l'; }
bool is_designator(char letter) { return letter == 'p' || letter == 'P'; }

template <typename Test>
bool has(const Items& items, Test&& test) {
  return std::any_of(items.begin(), items.end(),
                     [&](const Item& item) { return item.letter != 0 && test(item.letter); });
}

std::optional<char32_t> next_code_point(std::string_view utf8, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  const unsigned char lead = byte(i);
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (byte(i + k) & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return c;
}

// What joins the parts of a time: blanks, punctuation, the invisible marks of direction.
bool is_separator(char32_t c) {
  return std::u32string_view(U" \t.,:;-/\u00A0\u1361\u202F\u3000\u200E\u200F").find(c) != std::u32string_view::npos ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Where the separators at the start of a text end, and where those at its end begin.
std::size_t separators_end(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    const std::optional<char32_t> c = next_code_point(text, next);
    if (!c || !is_separator(*c)) break;
    i = next;
  }
  return i;
}

std::size_t separators_start(std::string_view text) {
  std::size_t end = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> c = next_code_point(text, i);
    if (!c) return text.size();
    if (!is_separator(*c)) end = i;
  }
  return end;
}

bool all_separators(std::string_view text) { return separators_end(text) == text.size(); }

// Removes the conversions that the test picks, and with each the separators that joined it
// to the text before it (or, at the start, to the text after it).
template <typename Test>
Items without(Items items, Test&& test) {
  Items out;
  bool trim_next = false;
  for (Item& item : items) {
    if (item.letter != 0 && test(item.letter)) {
      if (!out.empty() && out.back().letter == 0) {
        std::string& text = out.back().text;
        text.erase(separators_start(text));
        if (text.empty()) out.pop_back();
      } else if (out.empty()) {
        trim_next = true;
      }
      continue;
    }
    if (item.letter == 0 && trim_next) {
      item.text.erase(0, separators_end(item.text));
      if (item.text.empty()) continue;
    }
    trim_next = false;
    out.push_back(std::move(item));
  }
  return out;
}

// Keeps the time of day: hours, minutes, seconds, the designators and the text between.
Items time_of_day(Items items) {
  return without(std::move(items), [](char letter) { return !is_time_conversion(letter); });
}

// Where the locale leaves out the seconds, they follow the minutes (and a mark written
// onto them, such as 分), after the separator that stands between hours and minutes.
Items with_seconds(Items items) {
  if (has(items, [](char l) { return l == 'S'; })) return items;
  const auto minutes = std::find_if(items.begin(), items.end(), [](const Item& i) { return i.letter == 'M'; });
  std::string separator = ":";
  if (minutes - items.begin() >= 2 && std::prev(minutes)->letter == 0 && is_hour(std::prev(minutes, 2)->letter) &&
      all_separators(std::prev(minutes)->text)) {
    separator = std::prev(minutes)->text;
  }
  std::ptrdiff_t at = minutes - items.begin() + 1;
  if (minutes + 1 != items.end() && (minutes + 1)->letter == 0) {
    // The mark runs up to the first separator: "分 ..." splits after "分".
    std::string& after = (minutes + 1)->text;
    std::size_t mark = 0;
    while (mark < after.size() && separators_end(std::string_view(after).substr(mark)) == 0) {
      std::size_t next = mark;
      if (!next_code_point(after, next)) break;
      mark = next;
    }
    if (mark > 0) {
      std::string rest = after.substr(mark);
      after.resize(mark);
      ++at;
      if (!rest.empty()) items.insert(items.begin() + at, {0, {}, std::move(rest)});
    }
  }
  items.insert(items.begin() + at, {{0, {}, separator}, {'S', {}, {}}});
  return items;
}

bool complete(const Items& items) {
  return has(items, is_hour) && has(items, [](char l) { return l == 'M'; }) &&
         has(items, [](char l) { return l == 'S'; });
}

std::string format_of(const Items& items) {
  std::string out;
  for (const Item& item : items) {
    if (item.letter == 0) {
      for (const char c : item.text) out += c == '%' ? std::string("%%") : std::string(1, c);
    } else {
      out += '%' + item.flags + item.letter;
    }
  }
  return out;
}

// A designator that the clock can show: not blank, drawn by the read-out's face.
bool usable(std::string_view designator) {
  return designator.find_first_not_of(" \t") != std::string_view::npos && readout_face_draws(designator);
}

std::string number(int value, const std::string& flags, char pad) {
  std::size_t width = 2;
  for (const char c : flags) {
    if (c == '-') pad = 0;
    if (c == '_') pad = ' ';
    if (c == '0') pad = '0';
  }
  const std::size_t digits = flags.find_first_of("123456789");
  if (digits != std::string::npos) {
    width = 0;
    for (std::size_t i = digits; i < flags.size() && width < 32; ++i) width = width * 10 + (flags[i] - '0');
    width = std::min<std::size_t>(width, 32);  // a wider field is no clock's
  }
  std::string text = std::to_string(value);
  if (pad != 0 && text.size() < width) text.insert(0, width - text.size(), pad);
  return text;
}

std::string designator(const std::string& text, const std::string& flags, bool lower) {
  std::string out = text;
  const bool upper = flags.find('^') != std::string::npos;
  lower = (lower || flags.find('#') != std::string::npos) && !upper;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string to_utf8(const char* text, const char* charset) {
  const std::string bytes = text != nullptr ? text : "";
  if (charset == nullptr || std::string_view(charset) == "UTF-8") return bytes;
  const posix::ScopedIconv cd("UTF-8", charset);
  if (!cd.valid()) return bytes;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* dst = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd.get(), &in, &in_left, &dst, &out_left) == static_cast<std::size_t>(-1)) return bytes;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

bool readout_face_draws(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<char32_t> c = next_code_point(utf8, i);
    if (!c || kReadoutFaceCharacters.find(*c) == std::u32string_view::npos) return false;
  }
  return true;
}

std::string clock_format(const TimePieces& pieces) {
  const bool designators = usable(pieces.am) && usable(pieces.pm) && pieces.am != pieces.pm;
  Items items = time_of_day(expanded(pieces.time_format, pieces));
  if (has(items, is_twelve_hour) && designators && !pieces.twelve_hour_format.empty()) {
    // On a 12-hour clock, the locale's own 12-hour format, where it gives a whole one.
    const Items twelve = time_of_day(expanded(pieces.twelve_hour_format, pieces));
    if (complete(twelve) && has(twelve, is_twelve_hour) && has(twelve, is_designator)) items = twelve;
  }
  if (!designators || !has(items, is_designator)) {
    // A 12-hour clock needs its designators: without them, 24 hours.
    for (Item& item : items) {
      if (item.letter == 'I') item.letter = 'H';
      if (item.letter == 'l') item.letter = 'k';
    }
  }
  if (!designators) items = without(std::move(items), is_designator);
  if (!has(items, is_hour) || !has(items, [](char l) { return l == 'M'; })) return std::string(kTwentyFourHour);
  return format_of(with_seconds(std::move(items)));
}

std::string clock_text(std::string_view format, const TimePieces& pieces, int hour, int minute, int second) {
  std::string out;
  for (const Item& item : parse(format)) {
    switch (item.letter) {
      case 0:
        out += item.text;
        break;
      case 'H':
        out += number(hour, item.flags, '0');
        break;
      case 'k':
        out += number(hour, item.flags, ' ');
        break;
      case 'I':
        out += number(hour % 12 == 0 ? 12 : hour % 12, item.flags, '0');
        break;
      case 'l':
        out += number(hour % 12 == 0 ? 12 : hour % 12, item.flags, ' ');
        break;
      case 'M':
        out += number(minute, item.flags, '0');
        break;
      case 'S':
        out += number(second, item.flags, '0');
        break;
      case 'p':
      case 'P':
        out += designator(hour < 12 ? pieces.am : pieces.pm, item.flags, item.letter == 'P');
        break;
      default:
        break;  // clock_format keeps no other conversion
    }
  }
  return out;
}

TimePieces time_pieces_of(locale_t locale) {
#ifdef __GLIBC__
  // The character set of the LC_TIME data itself, which may differ from LC_CTYPE's.
  const char* charset = nl_langinfo_l(_NL_TIME_CODESET, locale);
#else
  const char* charset = nl_langinfo_l(CODESET, locale);
#endif
  return {to_utf8(nl_langinfo_l(T_FMT, locale), charset), to_utf8(nl_langinfo_l(T_FMT_AMPM, locale), charset),
          to_utf8(nl_langinfo_l(AM_STR, locale), charset), to_utf8(nl_langinfo_l(PM_STR, locale), charset)};
}

}  // namespace platform::linux_desktop
