// The elapsed and clock text paths: the formatter at any elapsed time and tick reading,
// the code page conversions on arbitrary bytes, and the settings read through them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/headless/null_machine.h"
#include "settings/ini.h"
#include "timing/elapsed_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace headless = platform::headless;
  if (size < 9) return 0;
  std::int32_t elapsed;
  std::uint32_t tick;
  std::memcpy(&elapsed, data, 4);
  std::memcpy(&tick, data + 4, 4);
  static constexpr int kCodePages[] = {1252, 936, 950, 65001};
  headless::reset();
  headless::set_recording(false);
  headless::set_tick_count(tick);
  headless::set_code_page(kCodePages[data[8] % 4]);

  const tavrelon::timing::ElapsedText text = tavrelon::timing::FormatElapsed(elapsed, static_cast<std::int32_t>(tick));
  if (!text.hms || *text.hms != text.readout.substr(0, text.readout.size() - 2)) std::abort();

  const std::string bytes(reinterpret_cast<const char*>(data) + 9, size - 9);
  const std::string decoded = platform::from_ansi(bytes);
  (void)platform::to_ansi(decoded);
  headless::put_file("C:\\Tavrelon\\tavrelon.stt", bytes);
  const std::string value = tavrelon::settings::GetIniString("C:\\Tavrelon\\tavrelon.stt", "Gb", "sh1");
  if (value.find('\0') != std::string::npos) std::abort();
  return 0;
}
