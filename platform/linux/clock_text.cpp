// The time of day as the user's LC_TIME format writes it.

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string>

#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/posix/scoped_iconv.h"

namespace platform {

namespace {

// Owns a locale object of the C library.
class ScopedLocale {
 public:
  ScopedLocale() {
    locale_ = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", nullptr);
    if (locale_ == nullptr) locale_ = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", nullptr);
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  ~ScopedLocale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

// The locale's own bytes as UTF-8; a locale that is not UTF-8 is rare on a desktop.
std::string to_utf8(const std::string& text, const char* charset) {
  const std::string name = charset;
  if (name == "UTF-8" || name == "ANSI_X3.4-1968") return text;
  const posix::ScopedIconv cd("UTF-8", charset);
  if (!cd.valid()) return text;
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* dst = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd.get(), &in, &in_left, &dst, &out_left) == static_cast<std::size_t>(-1)) return text;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::int64_t wall_clock_second() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string time_of_day_text() { return time_of_day_text_at(wall_clock_second()); }

std::string time_of_day_text_at(std::int64_t second) {
  static const ScopedLocale locale;
  const auto when = static_cast<std::time_t>(second);
  std::tm local{};
  localtime_r(&when, &local);
  std::array<char, 128> buffer{};
  std::string text;
  if (locale.get() != nullptr) {
    const std::size_t length = strftime_l(buffer.data(), buffer.size(), "%X", &local, locale.get());
    text = to_utf8(std::string(buffer.data(), length), nl_langinfo_l(CODESET, locale.get()));
  } else {
    text = std::string(buffer.data(), std::strftime(buffer.data(), buffer.size(), "%H:%M:%S", &local));
  }
  // Through the code page and back: what the code page cannot hold shows as "?", as it
  // would in the Windows program.
  return from_ansi(to_ansi(text));
}

}  // namespace platform
