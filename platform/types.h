#pragma once

#include <cstdint>

namespace platform {

// Handles are the operating system's; 0 is the null handle everywhere.
using Hwnd = std::int32_t;      // window handles are 32 bits wide on every backend
using Hrgn = std::uintptr_t;    // region
using Hdc = std::uintptr_t;     // device context of a picture box's persistent image
using Handle = std::uintptr_t;  // kernel object (a process or a token)

// How far the tick reading `tick` lies after `reference` (negative: before). The counter
// wraps, so readings compare by their signed difference.
inline std::int32_t ticks_after(std::uint32_t tick, std::uint32_t reference) {
  return static_cast<std::int32_t>(tick - reference);
}
inline bool tick_later(std::uint32_t tick, std::uint32_t reference) { return ticks_after(tick, reference) > 0; }

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// A locally unique identifier: low part unsigned, high part signed.
struct Luid {
  std::uint32_t low = 0;
  std::int32_t high = 0;
};

struct LuidAndAttributes {
  Luid luid;
  std::uint32_t attributes = 0;
};

// Room for two entries, as the caller declares it: 4 + 2 * 12 = 28 bytes.
struct TokenPrivileges {
  std::uint32_t count = 0;
  LuidAndAttributes privileges[2] = {};
};

inline constexpr Hwnd HWND_TOPMOST = -1;
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_COPY = 5;
inline constexpr std::uint32_t DT_CALCRECT = 0x0400;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::intptr_t HTCAPTION = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr std::uint32_t TOKEN_QUERY = 0x0008;
inline constexpr std::uint32_t TOKEN_ADJUST_PRIVILEGES = 0x0020;
inline constexpr std::uint32_t SE_PRIVILEGE_ENABLED = 0x00000002;
inline constexpr std::uint32_t EWX_SHUTDOWN = 0x00000001;
inline constexpr std::uint32_t EWX_FORCE = 0x00000004;

}  // namespace platform
