#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavrelon::shutdown {

// The pointer's Top in twips in elapsed mode; any other Top means clock mode.
inline constexpr float kElapsedModeTop = 840;
inline constexpr float kClockModeTop = 540;

// A check that comes late catches up at most this many wall-clock seconds.
inline constexpr std::int64_t kLongestClockCatchUp = 86'400;

enum class Mode { Elapsed, Clock };

// What the previous check of the timing run saw, so that a check that comes late (a
// stalled process, a busy machine, a suspend, a clock set forward) still sees the seconds
// it stepped over.
struct CheckState {
  std::int32_t elapsed_seconds = 0;  // the elapsed seconds that it compared
  std::int64_t wall_second = 0;      // the wall-clock second at which it ran
};

// The mode that the pointer's Top selects.
Mode ModeOf(float pointer_top);
// The pointer's Top after a toggle: the other read-out.
float ToggledTop(float pointer_top);
// Whether the target matches the watched text. Texts are compared exactly.
bool TargetMatches(std::string_view target, std::string_view watched);

// Elapsed mode: the target against the elapsed text, and against the hours, minutes and
// seconds of every second after the previous check's and before the current one.
bool ElapsedTargetReached(std::string_view target, std::string_view elapsed_hms, std::int32_t previous_seconds,
                          std::int32_t seconds);
// Clock mode: the target against the clock text, and against the clock texts of the
// wall-clock seconds after the previous check's and before the current one, at most a day
// of them. A clock set backward catches nothing up.
bool ClockTargetReached(std::string_view target, std::string_view clock_text, std::int64_t previous_second,
                        std::int64_t second, const std::function<std::string(std::int64_t)>& clock_text_at);

}  // namespace tavrelon::shutdown
