#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrelon::settings {

// What the system locale and the settings file say for the program's language.
struct Language {
  std::string HomePage;           // the locale's home page; none outside Chinese
  bool traditional_skin = false;  // Traditional-Chinese systems wear their own skin
  // The texts of the keys asked for, from the locale's section; none where reading one failed.
  std::vector<std::optional<std::string>> texts;
  std::optional<std::string> default_target;  // when the file turns the default target on
};

// Reads the language that the system locale selects (the texts of `keys` in its section), and
// the settings file's default target.
Language Setlng(const std::vector<std::string>& keys);

}  // namespace tavrelon::settings
