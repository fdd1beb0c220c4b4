#pragma once

#include <string_view>

namespace tavrelon::settings {

// The addresses that the home-page strip opens. The skins letter the same addresses
// along their bottom edge, so change both together.
inline constexpr std::string_view kHomePageSimplified = "https://www.example.com/zh-cn/";
inline constexpr std::string_view kHomePageTraditional = "https://www.example.org/zh-tw/";

}  // namespace tavrelon::settings
