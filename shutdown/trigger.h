#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavrelon::shutdown {

// The pointer's Top in twips in elapsed mode; any other Top means clock mode.
inline constexpr float kElapsedModeTop = 840;
inline constexpr float kClockModeTop = 540;

// A check that comes late catches up at most this many wall-clock seconds: a day holds
// every time of day.
inline constexpr std::int64_t kLongestClockCatchUp = 86'400;

enum class Mode { Elapsed, Clock };

// What the previous check of the timing run saw, so that a check that comes late (a
// stalled process, a busy machine, a suspend) still sees the seconds it stepped over.
struct CheckState {
  std::int32_t elapsed_seconds = 0;  // the elapsed seconds that it compared
  std::int64_t wall_second = 0;      // the wall-clock second at which it ran
  std::uint32_t tick = 0;            // the tick reading at which it ran
};

// What a check sees at its moment: the elapsed time that the screen shows, and the clock.
struct CheckSight {
  std::string elapsed_hms;
  std::int32_t elapsed_seconds = 0;
  std::int64_t wall_second = 0;
  std::uint32_t tick = 0;
};

// The mode that the pointer's Top selects.
Mode ModeOf(float pointer_top);
// The pointer's Top after a toggle: the other read-out.
float ToggledTop(float pointer_top);
// Whether the target matches the watched text. Texts are compared exactly.
bool TargetMatches(std::string_view target, std::string_view watched);

// Elapsed mode: the target against the elapsed text, and against the hours, minutes and
// seconds of every second after the previous check's and before the current one, as
// hms_of writes them.
bool ElapsedTargetReached(std::string_view target, std::string_view elapsed_hms, std::int32_t previous_seconds,
                          std::int32_t seconds, const std::function<std::string(std::int32_t)>& hms_of);
// The most wall-clock seconds that can lie wholly between two checks `passed_ms` apart in
// real time, as the tick counter measures it; allowing for the counter's steps (10 to 16
// ms on Windows) and for the wall clock running a little faster than the counter.
std::int64_t SecondsBetweenChecks(std::uint32_t passed_ms);
// Clock mode: the target against the clock text, and against the clock texts of the
// wall-clock seconds after the previous check's and before the current one, but only those
// that real time (`passed_ms` since the previous check) can have stepped over, at most a
// day of them. So a clock set forward or backward catches nothing up.
bool ClockTargetReached(std::string_view target, std::string_view clock_text, std::int64_t previous_second,
                        std::int64_t second, std::uint32_t passed_ms,
                        const std::function<std::string(std::int64_t)>& clock_text_at);
// One check: whether the target is reached in the mode, with the seconds caught up since the
// check before it of the run (`seen`), which becomes what this one saw.
bool CheckReaches(std::string_view target, Mode mode, CheckState& seen, const CheckSight& sight,
                  const std::function<std::string(std::int32_t)>& hms_of,
                  const std::function<std::string(std::int64_t)>& clock_text_at);

}  // namespace tavrelon::shutdown
