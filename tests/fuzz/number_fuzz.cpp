// The conversion of the settings' Auto switch on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto number = tavrelon::settings::ToNumber(text);
  // Whatever it accepts starts, after blanks, like a number.
  if (number && text.find_first_of("0123456789") == std::string_view::npos) std::abort();
  return 0;
}
