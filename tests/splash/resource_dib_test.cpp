// The resource bitmap holder over real resources: bitmap 136 and the small
// test bitmaps of splash_test.rc.
#include "splash/ResourceDib.h"
#include "tests/splash/SplashTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

LPCWSTR Id(UINT id)
{
    return MAKEINTRESOURCEW(id);
}

TEST(ResourceDib, StartupPictureLoadsWithItsColours)
{
    CResourceDib dib;
    ASSERT_TRUE(dib.LoadFromResource(Id(136), TRUE));
    ASSERT_NE(dib.GetBitmapObject(), nullptr);
    BITMAP info{};
    ASSERT_TRUE(dib.GetBitmapInfo(&info));
    EXPECT_EQ(info.bmWidth, 360);
    EXPECT_EQ(info.bmHeight, 312);
    EXPECT_EQ(dib.GetPixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(dib.GetPixel(360, 0), CLR_INVALID);
    EXPECT_EQ(dib.GetPixel(0, -1), CLR_INVALID);

    // Through the palette the colours are those of the colour table.
    const auto packed = PackedDib::Parse(BitmapResourceBytes(136));
    ASSERT_TRUE(packed);
    PixelCopy copy;
    copy.Store(*packed);
    for (int y = 0; y < 312; y += 7)
        for (int x = 0; x < 360; x += 5)
            ASSERT_EQ(dib.GetPixel(x, y), copy.GetPixel(x, y, [&](std::uint32_t i) { return packed->ColourTableEntry(i); }))
                << x << "," << y;
}

TEST(ResourceDib, DrawsThePictureAtTheOrigin)
{
    CResourceDib dib;
    ASSERT_TRUE(dib.LoadFromResource(Id(136), TRUE));
    CClientDC screen(nullptr);
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(&screen));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 400;
    info.bmiHeader.biHeight = -340;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    CBitmap surface;
    ASSERT_TRUE(surface.Attach(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    const HBITMAP previous = target.SelectObject(surface);
    ::PatBlt(target, 0, 0, 400, 340, BLACKNESS);

    EXPECT_TRUE(dib.Draw(&target));
    for (auto [x, y] : {std::pair{0, 0}, {180, 156}, {100, 200}, {359, 311}, {30, 60}})
        EXPECT_EQ(::GetPixel(target, x, y), dib.GetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(::GetPixel(target, 360, 100), 0u);  // nothing drawn beyond the picture
    target.SelectObject(previous);
}

TEST(ResourceDib, NeverLoadedHolderHasNothing)
{
    CResourceDib dib;
    EXPECT_EQ(dib.GetBitmapObject(), nullptr);
    BITMAP info{};
    info.bmWidth = 77;
    EXPECT_FALSE(dib.GetBitmapInfo(&info));
    EXPECT_EQ(info.bmWidth, 77);  // untouched
    EXPECT_EQ(dib.GetPixel(0, 0), CLR_INVALID);
    CClientDC screen(nullptr);
    EXPECT_FALSE(dib.Draw(&screen));
}

TEST(ResourceDib, ShortColourTableLeavesHighIndicesWithoutColour)
{
    CResourceDib dib;
    ASSERT_TRUE(dib.LoadFromResource(Id(140), TRUE));
    EXPECT_EQ(dib.GetPixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(dib.GetPixel(1, 0), 0x00000000u);
    EXPECT_EQ(dib.GetPixel(2, 0), CLR_INVALID);  // index 16 of 16 entries
}

TEST(ResourceDib, TwentyFourBitColoursComeFromThePixel)
{
    CResourceDib dib;
    ASSERT_TRUE(dib.LoadFromResource(Id(141), TRUE));
    EXPECT_EQ(dib.GetPixel(0, 0), 0x00102030u);
}

// The top row of the picture as Draw puts it on a 32-bit surface.
std::vector<COLORREF> DrawnRow(CResourceDib& dib, int width)
{
    CClientDC screen(nullptr);
    CDC target;
    target.CreateCompatibleDC(&screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    CBitmap surface;
    surface.Attach(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const HBITMAP previous = target.SelectObject(surface);
    dib.Draw(&target);
    std::vector<COLORREF> row;
    for (int x = 0; x < width; ++x)
        row.push_back(::GetPixel(target, x, 0));
    target.SelectObject(previous);
    return row;
}

// 16- and 32-bit pixels are read directly (16 bits as 5-5-5, 32 bits as
// blue, green, red, unused); a colour table of any length lies before the rows.
TEST(ResourceDib, DirectColoursAndLongColourTablesLoad)
{
    struct Case {
        UINT id;
        const char* what;
        std::vector<COLORREF> row;  // the colours of y = 0, from x = 0
    };
    for (const Case& c : {Case{142, "16 bits", {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0x00848484u}},
                          Case{145, "32 bits", {0x00102030u, 0x00FFFFFFu}},
                          Case{146, "300 colours", {0x00FFFFFFu, 0x00000000u, 0x00563412u}}}) {
        CResourceDib dib;
        ASSERT_TRUE(dib.LoadFromResource(Id(c.id), TRUE)) << c.what;
        BITMAP info{};
        ASSERT_TRUE(dib.GetBitmapInfo(&info)) << c.what;
        EXPECT_EQ(info.bmWidth, static_cast<LONG>(c.row.size())) << c.what;
        const std::vector<COLORREF> drawn = DrawnRow(dib, static_cast<int>(c.row.size()));
        for (std::size_t x = 0; x < c.row.size(); ++x) {
            EXPECT_EQ(dib.GetPixel(static_cast<int>(x), 0), c.row[x]) << c.what << ", x = " << x;
            EXPECT_EQ(drawn[x], c.row[x]) << c.what << ", drawn at x = " << x;  // the lookup agrees with GDI
        }
        EXPECT_EQ(dib.GetPixel(static_cast<int>(c.row.size()), 0), CLR_INVALID) << c.what;
    }
}

TEST(ResourceDib, WithoutKeepBitsThereIsNoPixelCopy)
{
    CResourceDib dib;
    ASSERT_TRUE(dib.LoadFromResource(Id(136), FALSE));
    EXPECT_NE(dib.GetBitmapObject(), nullptr);
    EXPECT_EQ(dib.GetPixel(0, 0), CLR_INVALID);
}

// A failed load drops bitmap and palette; an earlier pixel copy stays as it was.
TEST(ResourceDib, FailedLoadKeepsOnlyTheEarlierPixelCopy)
{
    for (UINT refused : {999u /* missing */, 143u /* rows cut short */, 144u /* colour table past the end */}) {
        CResourceDib dib;
        ASSERT_TRUE(dib.LoadFromResource(Id(141), TRUE));
        EXPECT_FALSE(dib.LoadFromResource(Id(refused), TRUE)) << refused;
        EXPECT_EQ(dib.GetBitmapObject(), nullptr) << refused;
        BITMAP info{};
        EXPECT_FALSE(dib.GetBitmapInfo(&info));
        EXPECT_EQ(dib.GetPixel(0, 0), 0x00102030u) << refused;
    }
}

TEST(ResourceDib, LoadingAgainDeletesTheEarlierBitmap)
{
    CResourceDib dib;
    ASSERT_TRUE(dib.LoadFromResource(Id(136), TRUE));
    const HGDIOBJ first = dib.GetBitmapObject()->GetSafeHandle();
    ASSERT_EQ(::GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_FALSE(dib.LoadFromResource(Id(999), TRUE));  // the first step of any load
    EXPECT_EQ(::GetObjectType(first), 0u);
}

}  // namespace
