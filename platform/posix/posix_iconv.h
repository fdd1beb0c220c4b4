#pragma once

#include <iconv.h>

#include "platform/owned.h"

namespace platform::posix {

inline void close_iconv(iconv_t cd) { iconv_close(cd); }

// Owns an iconv conversion descriptor; empty when the system has no such conversion.
class ScopedIconv : public Owned<iconv_t, close_iconv> {
 public:
  ScopedIconv(const char* to, const char* from) : Owned(opened(iconv_open(to, from))) {}
  bool valid() const { return static_cast<bool>(*this); }

 private:
  static iconv_t opened(iconv_t cd) { return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd; }
};

}  // namespace platform::posix
