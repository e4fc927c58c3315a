// The resource bitmap holder over real resources: bitmap 136 and the small
// test bitmaps of splash_test.rc.
#include "splash/ResourceDib.h"
#include "tests/splash/SplashTestSupport.h"

#include <gtest/gtest.h>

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
    for (UINT refused : {999u /* missing */, 142u /* 16 bits */, 143u /* rows cut short */}) {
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
