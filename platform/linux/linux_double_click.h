#pragma once

// When two presses of the left button are a double-click, as Windows counts them: the
// second comes within the double-click time of the first and inside the box around it, and
// is not itself the first of another. The desktop may set both (XSETTINGS'
// Net/DoubleClickTime and Net/DoubleClickDistance); else Windows' defaults hold.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::linux_desktop {

struct DoubleClickRule {
  std::uint32_t time_ms = 500;  // GetDoubleClickTime's default
  int reach = 2;                // pixels either way: SM_CXDOUBLECLK's and SM_CYDOUBLECLK's 4 by 4
};

// The rule of the desktop's XSETTINGS (their bytes; empty when the desktop has none).
DoubleClickRule double_click_rule(std::string_view xsettings);

class ClickPairing {
 public:
  // A press of the left button at a point of the screen, at the X server's time in ms:
  // whether it is the second press of a double-click.
  bool is_double_click(std::uint32_t time_ms, int x, int y, const DoubleClickRule& rule);
  // A press that pairs with none: of another button, or elsewhere than the presses counted.
  void break_off() { first_.reset(); }

 private:
  struct Press {
    std::uint32_t time_ms;
    int x;
    int y;
  };
  std::optional<Press> first_;
};

}  // namespace platform::linux_desktop
