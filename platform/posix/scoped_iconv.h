/*
 * Ties an iconv descriptor's lifetime to a scope; since opening can fail, callers test valid()
 * before using get().
 */
#pragma once

#include <iconv.h>

namespace platform::posix {

// Owns an iconv conversion descriptor.
class ScopedIconv {
 public:
  ScopedIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ScopedIconv(const ScopedIconv&) = delete;
  ScopedIconv& operator=(const ScopedIconv&) = delete;
  ~ScopedIconv() {
    if (valid()) iconv_close(cd_);
  }
  // iconv_open signals failure with -1, not null.
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace platform::posix
