#pragma once

#include <windows.h>

// Owners of GDI objects: each deletes the handle it holds when destroyed.
// Attach takes a handle over, Detach gives it up again without deleting it.
class CGdiObject {
public:
    CGdiObject() noexcept = default;
    ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const noexcept { return handle_; }
    BOOL Attach(HGDIOBJ handle) noexcept;  // FALSE for a null handle; deletes a handle held before
    HGDIOBJ Detach() noexcept;
    BOOL DeleteObject() noexcept;           // FALSE when none was held

protected:
    HGDIOBJ handle_ = nullptr;
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const noexcept { return static_cast<HBITMAP>(handle_); }
    // The width, height and form of the device bitmap; 0 when none is held.
    int GetBitmap(BITMAP* info) const noexcept;
};

class CDC;

class CPalette : public CGdiObject {
public:
    operator HPALETTE() const noexcept { return static_cast<HPALETTE>(handle_); }
    BOOL CreatePalette(const LOGPALETTE* logPalette) noexcept;
    BOOL CreateHalftonePalette(CDC* dc) noexcept;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const noexcept;
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const noexcept { return static_cast<HRGN>(handle_); }
    BOOL CreateRectRgn(int left, int top, int right, int bottom) noexcept;
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode) noexcept;
    // This region becomes the combination of a and b (b unused for RGN_COPY):
    // the region's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) noexcept;
};
