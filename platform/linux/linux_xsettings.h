#pragma once

// The desktop's settings as an XSETTINGS manager publishes them: the bytes of its
// _XSETTINGS_SETTINGS property, read by the layout that freedesktop.org gives for XSETTINGS.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::linux_desktop {

// The integer setting of that name; none where the settings lack it, hold another kind of
// value under it, or are cut short or malformed.
std::optional<std::int32_t> xsettings_integer(std::string_view settings, std::string_view name);

}  // namespace platform::linux_desktop
