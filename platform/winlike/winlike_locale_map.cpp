/*
 * Turns the locale settings of a POSIX environment into a Windows locale identifier and ANSI code
 * page, both held in one constant table. The results chain: system_locale_name picks a name,
 * lcid_of_locale cuts it down and looks up its identifier, and ansi_code_page scans the same table
 * by that identifier. No state is kept between calls. Neither look-up can fail, as each has a
 * fixed fallback.
 */
#include "platform/winlike/winlike_locale_map.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace platform::winlike {

namespace {

struct LocaleEntry {
  std::string_view name;  // language_TERRITORY, or the language alone for its main territory
  std::uint32_t lcid;
  // Rows that share an lcid, such as "zh_CN" and "zh", must carry the same code page, because
  // ansi_code_page stops at the first of them.
  int code_page;
};

// The common locales. A language alone stands for the territory the system itself takes
// as the language's default.
constexpr std::array kLocales{
    LocaleEntry{"zh_CN", 2052, 936},  LocaleEntry{"zh_TW", 1028, 950},   LocaleEntry{"zh_HK", 3076, 950},
    LocaleEntry{"zh_SG", 4100, 936},  LocaleEntry{"zh_MO", 5124, 950},   LocaleEntry{"zh", 2052, 936},
    LocaleEntry{"en_US", 1033, 1252}, LocaleEntry{"en_GB", 2057, 1252},  LocaleEntry{"en_AU", 3081, 1252},
    LocaleEntry{"en_CA", 4105, 1252}, LocaleEntry{"en_NZ", 5129, 1252},  LocaleEntry{"en_IE", 6153, 1252},
    LocaleEntry{"en_ZA", 7177, 1252}, LocaleEntry{"en_IN", 16393, 1252}, LocaleEntry{"en", 1033, 1252},
    LocaleEntry{"de_DE", 1031, 1252}, LocaleEntry{"de_CH", 2055, 1252},  LocaleEntry{"de_AT", 3079, 1252},
    LocaleEntry{"de", 1031, 1252},    LocaleEntry{"fr_FR", 1036, 1252},  LocaleEntry{"fr_BE", 2060, 1252},
    LocaleEntry{"fr_CA", 3084, 1252}, LocaleEntry{"fr_CH", 4108, 1252},  LocaleEntry{"fr", 1036, 1252},
    LocaleEntry{"es_ES", 3082, 1252}, LocaleEntry{"es_MX", 2058, 1252},  LocaleEntry{"es", 3082, 1252},
    LocaleEntry{"it_IT", 1040, 1252}, LocaleEntry{"it", 1040, 1252},     LocaleEntry{"pt_BR", 1046, 1252},
    LocaleEntry{"pt_PT", 2070, 1252}, LocaleEntry{"pt", 2070, 1252},     LocaleEntry{"nl_NL", 1043, 1252},
    LocaleEntry{"nl_BE", 2067, 1252}, LocaleEntry{"nl", 1043, 1252},     LocaleEntry{"sv_SE", 1053, 1252},
    LocaleEntry{"sv", 1053, 1252},    LocaleEntry{"da_DK", 1030, 1252},  LocaleEntry{"da", 1030, 1252},
    LocaleEntry{"nb_NO", 1044, 1252}, LocaleEntry{"nn_NO", 2068, 1252},  LocaleEntry{"no", 1044, 1252},
    LocaleEntry{"fi_FI", 1035, 1252}, LocaleEntry{"fi", 1035, 1252},     LocaleEntry{"is_IS", 1039, 1252},
    LocaleEntry{"ca_ES", 1027, 1252}, LocaleEntry{"eu_ES", 1069, 1252},  LocaleEntry{"id_ID", 1057, 1252},
    LocaleEntry{"ms_MY", 1086, 1252}, LocaleEntry{"pl_PL", 1045, 1250},  LocaleEntry{"pl", 1045, 1250},
    LocaleEntry{"cs_CZ", 1029, 1250}, LocaleEntry{"sk_SK", 1051, 1250},  LocaleEntry{"hu_HU", 1038, 1250},
    LocaleEntry{"ro_RO", 1048, 1250}, LocaleEntry{"hr_HR", 1050, 1250},  LocaleEntry{"sl_SI", 1060, 1250},
    LocaleEntry{"ru_RU", 1049, 1251}, LocaleEntry{"ru", 1049, 1251},     LocaleEntry{"uk_UA", 1058, 1251},
    LocaleEntry{"bg_BG", 1026, 1251}, LocaleEntry{"el_GR", 1032, 1253},  LocaleEntry{"tr_TR", 1055, 1254},
    LocaleEntry{"he_IL", 1037, 1255}, LocaleEntry{"ar_SA", 1025, 1256},  LocaleEntry{"ar_EG", 3073, 1256},
    LocaleEntry{"fa_IR", 1065, 1256}, LocaleEntry{"lt_LT", 1063, 1257},  LocaleEntry{"lv_LV", 1062, 1257},
    LocaleEntry{"et_EE", 1061, 1257}, LocaleEntry{"vi_VN", 1066, 1258},  LocaleEntry{"th_TH", 1054, 874},
    LocaleEntry{"ja_JP", 1041, 932},  LocaleEntry{"ja", 1041, 932},      LocaleEntry{"ko_KR", 1042, 949},
    LocaleEntry{"ko", 1042, 949},
};

constexpr std::uint32_t kEnglishUnitedStates = 1033;
// Agrees with the table's code page for 1033, so an unknown name still ends in a matching pair.
constexpr int kWestern = 1252;

// Strips blanks and quotes in any mix and without pairing them, so "de_DE.UTF-8" in quotes with a
// trailing "\r" comes out bare. The result is a view into the caller's text.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '"' || c == '\''; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of LANG= in a file of shell assignments, "" when there is none.
std::string lang_of_file(std::string_view file) {
  std::string found;
  while (!file.empty()) {
    // A last line without a newline makes find return npos, which the minimum turns into the rest
    // of the file.
    const std::size_t end = std::min(file.find('\n'), file.size());
    std::string_view line = trimmed(file.substr(0, end));
    // Steps over the newline too; without the minimum, an unterminated last line would remove one
    // byte more than is left.
    file.remove_prefix(std::min(end + 1, file.size()));
    if (line.rfind("export ", 0) == 0) line = trimmed(line.substr(7));
    // The scan goes on after a match, so the last assignment wins, as in a shell, and a later
    // empty one resets the result to "". The "=" in the prefix keeps LANGUAGE= from matching.
    if (line.rfind("LANG=", 0) == 0) found = std::string(trimmed(line.substr(5)));
  }
  return found;
}

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid.
const LocaleEntry* find(std::string_view name) {
  for (const LocaleEntry& entry : kLocales) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

// The name is returned with its codeset and modifier still on it; lcid_of_locale removes them.
std::string system_locale_name(const char* lc_all, const char* lang, std::string_view default_locale_file) {
  if (lc_all != nullptr && *lc_all != '\0') return lc_all;
  if (lang != nullptr && *lang != '\0') return lang;
  return lang_of_file(default_locale_file);
}

std::uint32_t lcid_of_locale(std::string_view name) {
  // language[_TERRITORY][.codeset][@modifier]
  name = name.substr(0, std::min(name.find('.'), name.find('@')));
  const std::string_view language = name.substr(0, name.find('_'));
  // The full name goes first, or "zh_TW" would get 2052 from "zh" instead of its own 1028. An
  // unlisted territory falls back to its language: "de_LU.UTF-8" becomes "de_LU", then "de", and
  // gives 1031.
  if (const LocaleEntry* entry = find(name)) return entry->lcid;
  if (const LocaleEntry* entry = find(language)) return entry->lcid;
  return kEnglishUnitedStates;
}

int ansi_code_page(std::uint32_t lcid) {
  for (const LocaleEntry& entry : kLocales) {
    if (entry.lcid == lcid) return entry.code_page;
  }
  return kWestern;
}

}  // namespace platform::winlike
