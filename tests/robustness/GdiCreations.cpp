/*
 * Replaces entries in the program's import table so that its gdi32 create calls land in local
 * functions, which call the real function and note each non-null handle. The constructor walks the
 * table, keeps each real address in original and puts the matching recorder in its slot; the
 * destructor puts the addresses back. Between the two, the recorders append to the living
 * instance's made_ through recorded, and the queries read that list. recorded and original are
 * single globals, so two instances must not live at once: the second would save a recorder as the
 * original, which would then call itself.
 */
#include "tests/robustness/GdiCreations.h"

#include <cstring>
#include <sstream>

namespace {

// Points into the living GdiCreations; null outside its lifetime, when Record only passes handles
// through.
std::vector<GdiCreations::Creation>* recorded = nullptr;

template <class Handle>
Handle Record(Handle handle, const char* function)
{
    // A failed create returns null and cannot leak, so it is left out. The type is read now
    // because GetObjectType gives 0 once the object is deleted.
    if (handle && recorded)
        recorded->push_back({handle, function, ::GetObjectType(handle)});
    return handle;
}

// The recorders: each calls the real function it replaced.
struct Original {
    // decltype takes the exact signature and calling convention from the Windows header. A member
    // stays null when the program does not import that function.
    decltype(&::CreateDIBitmap) createDIBitmap = nullptr;
    decltype(&::CreateBitmap) createBitmap = nullptr;
    decltype(&::CreateCompatibleBitmap) createCompatibleBitmap = nullptr;
    decltype(&::CreateDIBSection) createDIBSection = nullptr;
    decltype(&::CreatePalette) createPalette = nullptr;
    decltype(&::CreateHalftonePalette) createHalftonePalette = nullptr;
    decltype(&::CreatePolygonRgn) createPolygonRgn = nullptr;
    decltype(&::CreateRectRgn) createRectRgn = nullptr;
    decltype(&::CreateRectRgnIndirect) createRectRgnIndirect = nullptr;
    decltype(&::ExtCreateRegion) extCreateRegion = nullptr;
    decltype(&::CreateCompatibleDC) createCompatibleDC = nullptr;
    decltype(&::CreateSolidBrush) createSolidBrush = nullptr;
    decltype(&::CreatePen) createPen = nullptr;
    decltype(&::CreateFontIndirectW) createFontIndirectW = nullptr;
} original;

// A recorder must match the real function's parameters and WINAPI convention exactly, since
// callers reach it through the real one's slot and pass arguments accordingly.
HBITMAP WINAPI MyCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                const BITMAPINFO* info, UINT usage)
{
    return Record(original.createDIBitmap(dc, header, init, bits, info, usage), "CreateDIBitmap");
}
HBITMAP WINAPI MyCreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
{
    return Record(original.createBitmap(width, height, planes, bitCount, bits), "CreateBitmap");
}
HBITMAP WINAPI MyCreateCompatibleBitmap(HDC dc, int width, int height)
{
    return Record(original.createCompatibleBitmap(dc, width, height), "CreateCompatibleBitmap");
}
HBITMAP WINAPI MyCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    return Record(original.createDIBSection(dc, info, usage, bits, section, offset), "CreateDIBSection");
}
HPALETTE WINAPI MyCreatePalette(const LOGPALETTE* palette)
{
    return Record(original.createPalette(palette), "CreatePalette");
}
HPALETTE WINAPI MyCreateHalftonePalette(HDC dc)
{
    return Record(original.createHalftonePalette(dc), "CreateHalftonePalette");
}
HRGN WINAPI MyCreatePolygonRgn(const POINT* points, int count, int mode)
{
    return Record(original.createPolygonRgn(points, count, mode), "CreatePolygonRgn");
}
HRGN WINAPI MyCreateRectRgn(int left, int top, int right, int bottom)
{
    return Record(original.createRectRgn(left, top, right, bottom), "CreateRectRgn");
}
HRGN WINAPI MyCreateRectRgnIndirect(const RECT* rect)
{
    return Record(original.createRectRgnIndirect(rect), "CreateRectRgnIndirect");
}
HRGN WINAPI MyExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data)
{
    return Record(original.extCreateRegion(xform, count, data), "ExtCreateRegion");
}
HDC WINAPI MyCreateCompatibleDC(HDC dc)
{
    return Record(original.createCompatibleDC(dc), "CreateCompatibleDC");
}
HBRUSH WINAPI MyCreateSolidBrush(COLORREF colour)
{
    return Record(original.createSolidBrush(colour), "CreateSolidBrush");
}
HPEN WINAPI MyCreatePen(int style, int width, COLORREF colour)
{
    return Record(original.createPen(style, width, colour), "CreatePen");
}
HFONT WINAPI MyCreateFontIndirectW(const LOGFONTW* font)
{
    return Record(original.createFontIndirectW(font), "CreateFontIndirectW");
}

struct Route {
    const char* name;
    void* recorder;
    void** original;
};

// A function is routed only if it has a row here, so a new one needs a member in original, a
// recorder and a row. The name must match the import name exactly, W suffix included.
const Route kRoutes[] = {
    {"CreateDIBitmap", reinterpret_cast<void*>(&MyCreateDIBitmap), reinterpret_cast<void**>(&original.createDIBitmap)},
    {"CreateBitmap", reinterpret_cast<void*>(&MyCreateBitmap), reinterpret_cast<void**>(&original.createBitmap)},
    {"CreateCompatibleBitmap", reinterpret_cast<void*>(&MyCreateCompatibleBitmap),
     reinterpret_cast<void**>(&original.createCompatibleBitmap)},
    {"CreateDIBSection", reinterpret_cast<void*>(&MyCreateDIBSection), reinterpret_cast<void**>(&original.createDIBSection)},
    {"CreatePalette", reinterpret_cast<void*>(&MyCreatePalette), reinterpret_cast<void**>(&original.createPalette)},
    {"CreateHalftonePalette", reinterpret_cast<void*>(&MyCreateHalftonePalette),
     reinterpret_cast<void**>(&original.createHalftonePalette)},
    {"CreatePolygonRgn", reinterpret_cast<void*>(&MyCreatePolygonRgn), reinterpret_cast<void**>(&original.createPolygonRgn)},
    {"CreateRectRgn", reinterpret_cast<void*>(&MyCreateRectRgn), reinterpret_cast<void**>(&original.createRectRgn)},
    {"CreateRectRgnIndirect", reinterpret_cast<void*>(&MyCreateRectRgnIndirect),
     reinterpret_cast<void**>(&original.createRectRgnIndirect)},
    {"ExtCreateRegion", reinterpret_cast<void*>(&MyExtCreateRegion), reinterpret_cast<void**>(&original.extCreateRegion)},
    {"CreateCompatibleDC", reinterpret_cast<void*>(&MyCreateCompatibleDC),
     reinterpret_cast<void**>(&original.createCompatibleDC)},
    {"CreateSolidBrush", reinterpret_cast<void*>(&MyCreateSolidBrush), reinterpret_cast<void**>(&original.createSolidBrush)},
    {"CreatePen", reinterpret_cast<void*>(&MyCreatePen), reinterpret_cast<void**>(&original.createPen)},
    {"CreateFontIndirectW", reinterpret_cast<void*>(&MyCreateFontIndirectW),
     reinterpret_cast<void**>(&original.createFontIndirectW)},
};

// The program's import slots for gdi32, by function name.
template <class Visit>
void ForEachGdiImport(Visit visit)
{
    // The null module is the executable itself, so calls that a DLL makes through its own import
    // table are not seen. Addresses in the headers are offsets from this base.
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
         ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "gdi32.dll") != 0)
            continue;
        // Two parallel arrays: names keeps the function names, while the loader has overwritten
        // slots with the real addresses, so entry 2 of one belongs to entry 2 of the other.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            visit(reinterpret_cast<const char*>(byName->Name), reinterpret_cast<void**>(&slots->u1.Function));
        }
    }
}

void Write(void** slot, void* value)
{
    // The import table may sit in read-only memory, where a plain store would fault. The second
    // call also needs somewhere to put the previous protection, so was serves twice.
    DWORD was = 0;
    ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
    *slot = value;
    ::VirtualProtect(slot, sizeof *slot, was, &was);
}

}  // namespace

GdiCreations::GdiCreations()
{
    recorded = &made_;
    int routed = 0;
    ForEachGdiImport([&](const char* name, void** slot) {
        for (const Route& route : kRoutes) {
            if (std::strcmp(name, route.name) == 0) {
                *route.original = *slot;
                // Only after the real address is saved, because the recorder calls through it.
                Write(slot, route.recorder);
                ++routed;
            }
        }
    });
    hooked_ = routed > 0;
}

GdiCreations::~GdiCreations()
{
    // A slot that no longer holds the recorder was changed by someone else since and is left as it
    // is.
    ForEachGdiImport([&](const char* name, void** slot) {
        for (const Route& route : kRoutes)
            if (std::strcmp(name, route.name) == 0 && *slot == route.recorder)
                Write(slot, *route.original);
    });
    recorded = nullptr;
}

std::vector<GdiCreations::Creation> GdiCreations::StillAlive() const
{
    // A deleted handle gives 0 here and so drops out of the result; made_ itself keeps it.
    std::vector<Creation> alive;
    for (const Creation& c : made_)
        if (::GetObjectType(c.handle) != 0)
            alive.push_back(c);
    return alive;
}

std::size_t GdiCreations::CountOf(DWORD objectType) const
{
    std::size_t count = 0;
    // Compares the type kept at creation, so deleted objects count too; each match adds 1.
    for (const Creation& c : made_)
        count += c.type == objectType;
    return count;
}

std::string GdiCreations::Describe(const std::vector<Creation>& creations)
{
    std::ostringstream out;
    // Asks for the type again, so an object deleted since then prints type 0, whatever was
    // recorded.
    for (const Creation& c : creations)
        out << c.function << " -> " << c.handle << " (type " << ::GetObjectType(c.handle) << ")\n";
    return out.str();
}
