#include "settings/language.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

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

void Setlng(ui::Fshutdown& f) {
  using platform::guarded;
  std::uint32_t lcid = 0;
  std::string LanguageSection;
  std::string SettingsPath;
  guarded("Setlng: system locale", [&] { lcid = platform::GetSystemDefaultLCID(); });
  guarded("Setlng: language", [&] {
    if (lcid == kSimplifiedChinese) {
      LanguageSection = "Gb";
      f.HomePage = kHomePageSimplified;
    } else if (lcid == kTraditionalChinese) {
      LanguageSection = "Big5";
      f.HomePage = kHomePageTraditional;
      f.window.set_picture(f.traditional_skin.picture());
    } else {
      LanguageSection = "En";
    }
  });
  guarded("Setlng: settings path", [&] { SettingsPath = AddBackslash(platform::app_path()) + "tavrelon.stt"; });

  using Apply = std::function<void(std::string)>;
  const std::array<std::pair<const char*, Apply>, 8> texts{{
      {"sh1", [&](std::string t) { f.shut_down_now_button.set_tooltip(std::move(t)); }},
      {"sh2", [&](std::string t) { f.restart_button.set_tooltip(std::move(t)); }},
      {"sh3", [&](std::string t) { f.minimise_button.set_tooltip(std::move(t)); }},
      {"sh4", [&](std::string t) { f.close_button.set_tooltip(std::move(t)); }},
      {"sh5", [&](std::string t) { f.window.set_caption(std::move(t)); }},
      {"sh6", [&](std::string t) { f.target_box.set_tooltip(std::move(t)); }},
      {"sh7", [&](std::string t) { f.mode_column.set_tooltip(std::move(t)); }},
      {"sh8", [&](std::string t) { f.home_page_strip.set_tooltip(std::move(t)); }},
  }};
  for (const auto& [key, apply] : texts) {
    guarded(std::string("Setlng: ") + key,
            [&, key = key, &apply = apply] { apply(GetIniString(SettingsPath, LanguageSection, key)); });
  }

  guarded("Setlng: default target", [&] {
    const auto auto_on = ToNumber(GetIniString(SettingsPath, "Shutdown", "Auto"));
    if (auto_on && *auto_on == 1) f.target_box.set_text(GetIniString(SettingsPath, "Shutdown", "DefTime"));
  });
}

}  // namespace tavrelon::settings
