#pragma once

#include <optional>
#include <string_view>

namespace tavrelon::settings {

// The number that a settings text spells, blanks around it allowed: digits with an
// optional sign, decimal point and exponent ("1", "01", "1.0", "-2.5e3"). nullopt for
// anything else, the empty text among it.
std::optional<double> ToNumber(std::string_view text);

}  // namespace tavrelon::settings
