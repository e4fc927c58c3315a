#pragma once

#include <windows.h>

// The program declares itself per-monitor DPI aware: every length it sets in
// pixels is given for 100 % (96 DPI) and scaled to the window's DPI here.
inline constexpr UINT kBaseDpi = 96;

// The DPI of the screen a window is on: its monitor's on Windows 10 and
// later, the screen's where the system knows only one.
UINT WindowDpi(HWND window);

// A length given for 96 DPI, at dpi; unchanged at 96.
inline int ScaleToDpi(int pixels, UINT dpi)
{
    return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}
