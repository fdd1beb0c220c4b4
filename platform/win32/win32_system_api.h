#pragma once

// The system's headers, for every file of this backend. The program's own constants carry
// the names of the system's macros (HWND_TOPMOST, SWP_NOSIZE, ...), so they are declared
// first; the macros that follow cannot reach declarations already made.

#include "platform/types.h"

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <shellapi.h>
