/*
 * Finds a window's DPI, falling back to the screen's and then to 96, so the result is never zero.
 */
#include "ui/WindowDpi.h"

#include "framework/GdiDC.h"

UINT WindowDpi(HWND window)
{
    // Looked up, not linked: the program also starts on systems without it.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && window) {
        // Zero means the window was not valid; the screen is asked instead.
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    CClientDC screen(nullptr);
    const int dpi = screen.GetSafeHdc() ? screen.GetDeviceCaps(LOGPIXELSX) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}
