/*
 * Turns a settings text into a number by trimming blanks and sign itself and leaving the digits to
 * std::from_chars, which ignores the locale.
 */
#include "settings/number.h"

#include <cctype>
#include <charconv>

namespace tavrelon::settings {

std::optional<double> ToNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  // from_chars accepts no plus sign. Only one sign is removed, so "+-5" fails the digit test
  // below.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  // Only digits, points and exponents: no "inf", "nan" or hexadecimal spellings.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12x" stops at the x and is refused, as is "1e999",
  // which is out of range.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace tavrelon::settings
