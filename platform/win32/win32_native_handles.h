#pragma once

// The program's handle values and the system's handle types are the same numbers; window
// handles carry only 32 significant bits and are sign-extended, as the system does.

#include "platform/win32/win32_system_api.h"

#include <cstdint>

#include "platform/types.h"

namespace platform::win32 {

inline HWND to_hwnd(Hwnd hwnd) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(hwnd)); }
inline Hwnd from_hwnd(HWND hwnd) { return static_cast<Hwnd>(reinterpret_cast<std::intptr_t>(hwnd)); }
inline HRGN to_hrgn(Hrgn region) { return reinterpret_cast<HRGN>(region); }
inline Hrgn from_hrgn(HRGN region) { return reinterpret_cast<Hrgn>(region); }
inline HDC to_hdc(Hdc dc) { return reinterpret_cast<HDC>(dc); }
inline Hdc from_hdc(HDC dc) { return reinterpret_cast<Hdc>(dc); }
inline HANDLE to_handle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
inline Handle from_handle(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

}  // namespace platform::win32
