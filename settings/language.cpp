/*
 * Chooses the language section from the system locale, then reads the requested texts and the
 * default target from the settings file in the program's folder. Section and path are settled
 * first because the reads depend on them; each text is read in a guarded step of its own.
 */
#include "settings/language.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/guarded.h"
#include "settings/home_pages.h"
#include "settings/ini.h"
#include "settings/number.h"

namespace tavrelon::settings {

namespace {

constexpr std::uint32_t kSimplifiedChinese = 2052;   // Chinese as used in the PRC
constexpr std::uint32_t kTraditionalChinese = 1028;  // Chinese as used in Taiwan

}  // namespace

Language Setlng(const std::vector<std::string>& keys) {
  using platform::guarded;
  Language read;
  // Zero matches neither Chinese locale, so an lcid that was never filled in selects "En".
  std::uint32_t lcid = 0;
  std::string LanguageSection;
  std::string SettingsPath;
  guarded("Setlng: system locale", [&] { lcid = platform::GetSystemDefaultLCID(); });
  guarded("Setlng: language", [&] {
    if (lcid == kSimplifiedChinese) {
      LanguageSection = "Gb";
      read.HomePage = kHomePageSimplified;
    } else if (lcid == kTraditionalChinese) {
      LanguageSection = "Big5";
      read.HomePage = kHomePageTraditional;
      read.traditional_skin = true;
    } else {
      LanguageSection = "En";
    }
  });
  guarded("Setlng: settings path", [&] { SettingsPath = AddBackslash(platform::app_path()) + "tavrelon.stt"; });
  // Sized before the loop so that texts[i] belongs to keys[i]. A slot holds nullopt until its read
  // assigns it; a key absent from the file yields "" instead.
  read.texts.resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    guarded("Setlng: " + keys[i], [&] { read.texts[i] = GetIniString(SettingsPath, LanguageSection, keys[i]); });
  }
  guarded("Setlng: default target", [&] {
    const auto auto_on = ToNumber(GetIniString(SettingsPath, "Shutdown", "Auto"));
    // Compared as a number, so "1", "01" and "1.0" all switch the target on.
    if (auto_on && *auto_on == 1) read.default_target = GetIniString(SettingsPath, "Shutdown", "DefTime");
  });
  return read;
}

}  // namespace tavrelon::settings
