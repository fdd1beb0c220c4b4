#include "platform/linux/linux_double_click.h"

#include <cstdlib>

#include "platform/linux/linux_xsettings.h"

namespace platform::linux_desktop {

DoubleClickRule double_click_rule(std::string_view xsettings) {
  DoubleClickRule rule;
  // Settings that make no sense leave Windows' defaults.
  if (const auto time = xsettings_integer(xsettings, "Net/DoubleClickTime"); time && *time > 0) {
    rule.time_ms = static_cast<std::uint32_t>(*time);
  }
  if (const auto distance = xsettings_integer(xsettings, "Net/DoubleClickDistance"); distance && *distance >= 0) {
    rule.reach = *distance;
  }
  return rule;
}

bool ClickPairing::is_double_click(std::uint32_t time_ms, int x, int y, const DoubleClickRule& rule) {
  // The server's time wraps with the counter: the difference modulo 2^32 stays right.
  const bool pairs = first_ && time_ms - first_->time_ms <= rule.time_ms && std::abs(x - first_->x) <= rule.reach &&
                     std::abs(y - first_->y) <= rule.reach;
  if (pairs) {
    first_.reset();
  } else {
    first_ = Press{time_ms, x, y};
  }
  return pairs;
}

}  // namespace platform::linux_desktop
