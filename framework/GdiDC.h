#pragma once

#include "framework/GdiObject.h"

#include <windows.h>

class CWnd;

// A device context, deleted with its object: one made by CreateCompatibleDC
// or taken over by Attach. Detach gives it up without deleting it.
class CDC {
public:
    CDC() noexcept = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const noexcept { return hdc_; }
    operator HDC() const noexcept { return hdc_; }

    BOOL Attach(HDC hdc) noexcept;  // FALSE for a null context; deletes one held before
    HDC Detach() noexcept;
    BOOL CreateCompatibleDC(CDC* dc) noexcept;
    BOOL DeleteDC() noexcept;

    int GetDeviceCaps(int index) const noexcept { return ::GetDeviceCaps(hdc_, index); }
    // The palette selected before, or null.
    HPALETTE SelectPalette(CPalette* palette, BOOL forceBackground) noexcept;
    HPALETTE SelectPalette(HPALETTE palette, BOOL forceBackground) noexcept
    {
        return ::SelectPalette(hdc_, palette, forceBackground);
    }
    UINT RealizePalette() noexcept { return ::RealizePalette(hdc_); }
    // The bitmap selected before, or null.
    HBITMAP SelectObject(HBITMAP bitmap) noexcept { return static_cast<HBITMAP>(::SelectObject(hdc_, bitmap)); }
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) noexcept;

protected:
    HDC hdc_ = nullptr;
};

// The context of a window's client area, or of the screen for no window;
// released, not deleted.
class CClientDC : public CDC {
public:
    explicit CClientDC(HWND window) noexcept;
    ~CClientDC() override;

private:
    HWND window_;
};

// The paint context of WM_PAINT: BeginPaint now, EndPaint when it goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window) noexcept;
    ~CPaintDC() override;

    PAINTSTRUCT paint{};

private:
    HWND window_;
};
