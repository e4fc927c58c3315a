/*
 * Creates GDI objects and hands them to Attach, which frees the object held before and keeps the
 * new one. A failed creation passes null, and Attach then returns FALSE with the old object still
 * held.
 */
#include "framework/GdiObject.h"

#include "framework/GdiDC.h"

#include <utility>

BOOL CGdiObject::Attach(HGDIOBJ handle) noexcept
{
    if (!handle)
        return FALSE;
    DeleteObject();
    handle_ = handle;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() noexcept
{
    return std::exchange(handle_, nullptr);
}

BOOL CGdiObject::DeleteObject() noexcept
{
    if (!handle_)
        return FALSE;
    // The member is cleared before the call, so a repeated call or the destructor finds null and
    // deletes nothing twice.
    return ::DeleteObject(std::exchange(handle_, nullptr));
}

int CBitmap::GetBitmap(BITMAP* info) const noexcept
{
    return handle_ ? ::GetObjectW(handle_, sizeof(BITMAP), info) : 0;
}

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) noexcept
{
    return Attach(::CreatePalette(logPalette));
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) noexcept
{
    return Attach(::CreateHalftonePalette(dc ? dc->GetSafeHdc() : nullptr));
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const noexcept
{
    return handle_ ? ::GetPaletteEntries(static_cast<HPALETTE>(handle_), start, count, entries) : 0;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) noexcept
{
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) noexcept
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) noexcept
{
    // The result goes into the region already held, so one must be created first, even an empty
    // one.
    if (!handle_ || !a)
        return ERROR;
    return ::CombineRgn(*this, *a, b ? static_cast<HRGN>(*b) : nullptr, mode);
}
