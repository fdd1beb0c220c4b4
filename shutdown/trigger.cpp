#include "shutdown/trigger.h"

namespace tavrelon::shutdown {

Mode ModeOf(float pointer_top) { return pointer_top == kElapsedModeTop ? Mode::Elapsed : Mode::Clock; }

float ToggledTop(float pointer_top) { return ModeOf(pointer_top) == Mode::Elapsed ? kClockModeTop : kElapsedModeTop; }

bool TargetMatches(std::string_view target, std::string_view watched) { return target == watched; }

}  // namespace tavrelon::shutdown
