/*
 * Loads a bitmap resource into a GDI bitmap with a matching palette, answers colour lookups and
 * paints the result. Resource bytes pass through PackedDib::Parse before GDI reads them, so the
 * table and rows are known to lie inside the resource. The palette is made before the bitmap,
 * because GDI matches colours against the palette selected in the screen context. Draw works from
 * the bitmap and palette, GetPixel from the pixel copy and palette, so lookups need a load with
 * keepBits or a StoreBits call first.
 */
#include "splash/ResourceDib.h"

#include <cstring>
#include <span>
#include <vector>

namespace {

// The bytes of a bitmap resource of this program, or nothing.
std::span<const std::uint8_t> FindBitmapResource(LPCWSTR name)
{
    // The program is one module: its resources are the executable's.
    const HMODULE module = ::GetModuleHandleW(nullptr);
    // An RT_BITMAP resource begins at the information header, without the file header of a bitmap
    // file, which is the layout PackedDib::Parse expects.
    const HRSRC found = ::FindResourceW(module, name, RT_BITMAP);
    if (!found)
        return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded)
        return {};
    // Resource memory stays valid while the executable is loaded and needs no unlocking or
    // freeing, so a plain span can be handed out.
    const auto* locked = static_cast<const std::uint8_t*>(::LockResource(loaded));
    if (!locked)
        return {};
    return {locked, ::SizeofResource(module, found)};
}

// A movable global block, locked while it is in use.
class LockedGlobal {
public:
    explicit LockedGlobal(SIZE_T size) noexcept
        : handle_(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)),
          data_(handle_ ? ::GlobalLock(handle_) : nullptr)
    {
    }
    ~LockedGlobal()
    {
        // The lock is released before the block is freed; either step is skipped if its half of
        // the constructor failed.
        if (data_)
            ::GlobalUnlock(handle_);
        if (handle_)
            ::GlobalFree(handle_);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;

    void* Data() const noexcept { return data_; }

private:
    // Must stay declared before data_: members are initialised in declaration order, and data_
    // comes from locking this handle.
    HGLOBAL handle_;
    void* data_;
};

}  // namespace

HPALETTE CResourceDib::CreatePaletteFromColorTable(const PackedDib& dib, UINT& n)
{
    n = dib.ColourCount();
    if (n == 0 || n > 0xFFFF)
        return nullptr;  // none, or more than a palette record can count
    // The record takes 4 bytes for version and count plus 4 per entry: 16 colours need 68 bytes,
    // and the block has 72.
    LockedGlobal block(4 * SIZE_T{n} + 8);
    auto* record = static_cast<LOGPALETTE*>(block.Data());
    if (!record)
        return nullptr;
    record->palVersion = 0x300;
    record->palNumEntries = static_cast<WORD>(n);
    for (UINT i = 0; i < n; ++i) {
        const std::uint32_t colour = dib.ColourTableEntry(i);
        // Entry i keeps table position i, which lets GetPixel use a stored pixel index directly as
        // a palette index.
        record->palPalEntry[i] = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    }
    return ::CreatePalette(record);
}

void CResourceDib::StoreBits(const PackedDib& dib)
{
    pixels.Store(dib);
}

BOOL CResourceDib::LoadFromResource(LPCWSTR name, BOOL keepBits)
{
    // Before anything else, so that a failed load leaves neither behind.
    bitmap.reset();
    palette.reset();

    const auto bytes = FindBitmapResource(name);
    if (bytes.empty())
        return FALSE;
    const auto dib = PackedDib::Parse(bytes);
    if (!dib)
        return FALSE;

    CClientDC screen(nullptr);
    if (!screen.GetSafeHdc())
        return FALSE;

    UINT n = 0;
    auto newPalette = std::make_unique<CPalette>();
    newPalette->Attach(CreatePaletteFromColorTable(*dib, n));
    // A 24-bit picture without a colour table gets no palette above, but a 256-colour screen still
    // needs one to approximate its colours.
    if (!newPalette->GetSafeHandle() && screen.GetDeviceCaps(SIZEPALETTE) == 256)
        newPalette->CreateHalftonePalette(&screen);

    HPALETTE previous = nullptr;
    if (newPalette->GetSafeHandle()) {
        // Has to precede CreateDIBitmap, which converts the rows to device colours through the
        // palette of this context.
        previous = screen.SelectPalette(newPalette.get(), FALSE);
        screen.RealizePalette();
    }
    // The colour table directly follows the 40-byte header, so the start of the resource serves as
    // a complete BITMAPINFO.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib->Bytes().data());
    HBITMAP made = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib->Rows().data(), info, DIB_RGB_COLORS);
    if (previous)
        screen.SelectPalette(previous, FALSE);  // the screen context goes back as it came
    if (!made)
        return FALSE;  // the palette goes with newPalette

    // The members are filled only now, past the last step that can return FALSE, so a failure
    // cannot leave a bitmap without its palette.
    bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(made);
    if (newPalette->GetSafeHandle())
        palette = std::move(newPalette);
    if (keepBits)
        StoreBits(*dib);
    return TRUE;
}

BOOL CResourceDib::ReplaceWith(const ScaledPixels& picture)
{
    // A packed 32-bit picture, rows bottom-up as a resource stores them.
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(picture.width);
    std::vector<std::uint8_t> packed(kDibHeaderSize + rowBytes * static_cast<std::size_t>(picture.height));
    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderSize;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(packed.size() - kDibHeaderSize);
    std::memcpy(packed.data(), &header, kDibHeaderSize);
    std::uint8_t* row = packed.data() + kDibHeaderSize;
    for (int y = picture.height - 1; y >= 0; --y, row += rowBytes) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t colour = picture.At(x, y);  // 0x00BBGGRR; stored blue, green, red, 0
            row[4 * x] = static_cast<std::uint8_t>(colour >> 16);
            row[4 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
            row[4 * x + 2] = static_cast<std::uint8_t>(colour);
            row[4 * x + 3] = 0;
        }
    }
    const auto dib = PackedDib::Parse(packed);
    if (!dib)
        return FALSE;
    CClientDC screen(nullptr);
    if (!screen.GetSafeHdc())
        return FALSE;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
    HBITMAP made = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, dib->Rows().data(), info, DIB_RGB_COLORS);
    if (!made)
        return FALSE;
    bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(made);
    palette.reset();  // true colour needs none
    StoreBits(*dib);
    return TRUE;
}

COLORREF CResourceDib::GetPixel(int x, int y) const
{
    return pixels.GetPixel(x, y, [this](std::uint32_t index) -> COLORREF {
        // Reached only for pixels of 8 bits or fewer; 24-bit pixels carry their own colour and
        // need no palette. An index beyond the palette yields no entry and so CLR_INVALID.
        PALETTEENTRY entry{};
        if (!palette || palette->GetPaletteEntries(index, 1, &entry) != 1)
            return CLR_INVALID;
        return RGB(entry.peRed, entry.peGreen, entry.peBlue);
    });
}

BOOL CResourceDib::Draw(CDC* target)
{
    if (!bitmap || !target)
        return FALSE;
    CDC memory;
    if (!memory.CreateCompatibleDC(target))
        return FALSE;
    if (palette) {
        // Both contexts get the same palette before the copy, so that on a palette display the
        // bitmap's pixel values mean the same colours in each.
        memory.SelectPalette(palette.get(), FALSE);
        memory.RealizePalette();
        target->SelectPalette(palette.get(), FALSE);
        target->RealizePalette();
    }
    BITMAP info{};
    bitmap->GetBitmap(&info);
    const HBITMAP previous = memory.SelectObject(*bitmap);
    target->BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before that context goes, since GDI will neither
    // delete a selected bitmap nor select it into a second context.
    memory.SelectObject(previous);
    return TRUE;
}

BOOL CResourceDib::GetBitmapInfo(BITMAP* out) const
{
    if (!bitmap)
        return FALSE;
    bitmap->GetBitmap(out);
    return TRUE;
}
