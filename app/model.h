#pragma once

#include <cstdint>
#include <string>

#include "platform/forms.h"
#include "shutdown/check_plan.h"
#include "shutdown/trigger.h"
#include "timing/timing_state.h"
#include "ui/shape.h"

namespace tavrelon::app {

// Every value that the program keeps while it runs, beside the windows that hold its controls.
struct Model {
  timing::TimingState timing;
  shutdown::CheckState check;  // what the previous shutdown check of this run saw
  shutdown::CheckPlan plan;    // where frames are drawn ahead: the check moments to come
  // Where frames are drawn ahead, the check wakes only for a moment that can reach the target
  // (off: every 800 ms, as where the read-outs are drawn at each tick).
  bool plan_checks = true;
  std::string HomePage;        // the address that the home-page strip opens
  ui::Skin skin;               // the skin's size and the window's region
  platform::Picture SkinSwap;  // the skin that last left the background
};

}  // namespace tavrelon::app
