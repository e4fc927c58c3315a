#pragma once

#include "framework/GdiDC.h"
#include "framework/GdiObject.h"
#include "splash/PackedDib.h"
#include "splash/PictureScale.h"
#include "splash/PixelCopy.h"

#include <windows.h>

#include <memory>

// A picture from the program's bitmap resources: its device bitmap, the
// palette that goes with it and, when asked for, a private copy of its pixel
// rows for colour lookups. Colours are COLORREF values; CLR_INVALID (-1) is
// no colour.
class CResourceDib {
public:
    // Replaces bitmap and palette by those of the resource; with keepBits also
    // keeps its header and pixel copy. FALSE, with neither bitmap nor palette,
    // when the resource is missing or not a picture this holder reads (see
    // PackedDib), or the device bitmap cannot be made.
    BOOL LoadFromResource(LPCWSTR name, BOOL keepBits);

    // The colour of pixel (x, y), (0, 0) at the top left; CLR_INVALID outside
    // the picture, without a pixel copy, or where the palette has no entry.
    COLORREF GetPixel(int x, int y) const;

    // Replaces bitmap, palette and pixel copy by a true-colour picture of these
    // pixels (a scaled one); FALSE, with everything as it was, when the
    // device bitmap cannot be made.
    BOOL ReplaceWith(const ScaledPixels& picture);

    // Copies the whole bitmap to (0, 0) of the target; FALSE without a bitmap.
    BOOL Draw(CDC* target);

    CBitmap* GetBitmapObject() const noexcept { return bitmap.get(); }
    // FALSE, with out untouched, when no bitmap is held.
    BOOL GetBitmapInfo(BITMAP* out) const;

    // The palette of a picture's colour table; n is the table's length, handed
    // back also when no palette results.
    static HPALETTE CreatePaletteFromColorTable(const PackedDib& dib, UINT& n);
    void StoreBits(const PackedDib& dib);

private:
    std::unique_ptr<CBitmap> bitmap;
    std::unique_ptr<CPalette> palette;
    PixelCopy pixels;  // header, bits, strideBits, maxX, maxY, bitCount, shift, topDown, data
};
