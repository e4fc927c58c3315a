/*
 * Wraps device contexts and gives them back by the call that matches how they were obtained. The
 * base class ends in DeleteDC; the client and paint classes empty hdc_ in their own destructors,
 * which run first, so the base destructor finds null and deletes nothing.
 */
#include "framework/GdiDC.h"

#include "framework/Wnd.h"

#include <utility>

CDC::~CDC()
{
    DeleteDC();
}

BOOL CDC::Attach(HDC hdc) noexcept
{
    if (!hdc)
        return FALSE;
    DeleteDC();
    hdc_ = hdc;
    return TRUE;
}

HDC CDC::Detach() noexcept
{
    return std::exchange(hdc_, nullptr);
}

BOOL CDC::CreateCompatibleDC(CDC* dc) noexcept
{
    // The new context is made before Attach deletes the old one, so dc may be this object.
    return Attach(::CreateCompatibleDC(dc ? dc->GetSafeHdc() : nullptr));
}

BOOL CDC::DeleteDC() noexcept
{
    return hdc_ ? ::DeleteDC(std::exchange(hdc_, nullptr)) : FALSE;
}

HPALETTE CDC::SelectPalette(CPalette* palette, BOOL forceBackground) noexcept
{
    return ::SelectPalette(hdc_, palette ? static_cast<HPALETTE>(*palette) : nullptr, forceBackground);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) noexcept
{
    return ::BitBlt(hdc_, x, y, width, height, source ? source->GetSafeHdc() : nullptr, sourceX, sourceY, rop);
}

CClientDC::CClientDC(HWND window) noexcept : window_(window)
{
    hdc_ = ::GetDC(window);
}

CClientDC::~CClientDC()
{
    if (hdc_)
        ::ReleaseDC(window_, Detach());
}

CPaintDC::CPaintDC(CWnd* window) noexcept : window_(window ? window->GetSafeHwnd() : nullptr)
{
    hdc_ = ::BeginPaint(window_, &paint);
}

CPaintDC::~CPaintDC()
{
    // Null here means BeginPaint gave no context, so EndPaint is left out.
    if (Detach())
        ::EndPaint(window_, &paint);
}
