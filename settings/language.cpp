#include "settings/language.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/guarded.h"
#include "platform/os.h"
#include "settings/home_pages.h"
#include "settings/ini.h"
#include "settings/number.h"

namespace tavrelon::settings {

namespace {

constexpr std::uint32_t kSimplifiedChinese = 2052;   // Chinese as used in the PRC
constexpr std::uint32_t kTraditionalChinese = 1028;  // Chinese as used in Taiwan

}  // namespace

void Setlng(ui::Fshutdown& f) {
  using platform::guarded;
  std::uint32_t lcid = 0;
  std::string LanguageSection;
  std::string SettingsPath;
  guarded([&] { lcid = platform::GetSystemDefaultLCID(); });
  guarded([&] {
    if (lcid == kSimplifiedChinese) {
      LanguageSection = "Gb";
      f.HomePage = kHomePageSimplified;
    } else if (lcid == kTraditionalChinese) {
      LanguageSection = "Big5";
      f.HomePage = kHomePageTraditional;
      f.window.set_picture(f.Im1().picture());
    } else {
      LanguageSection = "En";
    }
  });
  guarded([&] { SettingsPath = AddBackslash(platform::app_path()) + "tavrelon.stt"; });

  using Apply = std::function<void(std::string)>;
  const std::array<std::pair<const char*, Apply>, 8> texts{{
      {"sh1", [&](std::string t) { f.Image3().set_tooltip(std::move(t)); }},
      {"sh2", [&](std::string t) { f.Image4().set_tooltip(std::move(t)); }},
      {"sh3", [&](std::string t) { f.Image1().set_tooltip(std::move(t)); }},
      {"sh4", [&](std::string t) { f.Image2().set_tooltip(std::move(t)); }},
      {"sh5", [&](std::string t) { f.window.set_caption(std::move(t)); }},
      {"sh6", [&](std::string t) { f.Text1().set_tooltip(std::move(t)); }},
      {"sh7", [&](std::string t) { f.Label2().set_tooltip(std::move(t)); }},
      {"sh8", [&](std::string t) { f.Label1().set_tooltip(std::move(t)); }},
  }};
  for (const auto& [key, apply] : texts) {
    guarded([&, key = key, &apply = apply] { apply(GetIniString(SettingsPath, LanguageSection, key)); });
  }

  guarded([&] {
    const auto auto_on = ToNumber(GetIniString(SettingsPath, "Shutdown", "Auto"));
    if (auto_on && *auto_on == 1) f.Text1().set_text(GetIniString(SettingsPath, "Shutdown", "DefTime"));
  });
}

}  // namespace tavrelon::settings
