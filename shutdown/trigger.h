#pragma once

#include <string_view>

namespace tavrelon::shutdown {

// The pointer's Top in twips in elapsed mode; any other Top means clock mode.
inline constexpr float kElapsedModeTop = 840;
inline constexpr float kClockModeTop = 540;

enum class Mode { Elapsed, Clock };

// The mode that the pointer's Top selects.
Mode ModeOf(float pointer_top);
// The pointer's Top after a toggle: the other read-out.
float ToggledTop(float pointer_top);
// Whether the target matches the watched text: the elapsed hours, minutes and seconds in
// elapsed mode, the clock text in clock mode. Texts are compared exactly.
bool TargetMatches(std::string_view target, std::string_view watched);

}  // namespace tavrelon::shutdown
