// The window and the start-up picture at the display's scale, whatever
// LogPixels the Wine prefix is given (display_scale_test.sh runs this at 96,
// 120, 144 and 192): the columns and the splash grow with the scale, and a
// move to a screen of another scale resizes and rescales the window.
#include "tests/ui/DirectoryWindow.h"

#include "splash/OutlineTrace.h"
#include "splash/PictureScale.h"
#include "splash/ResourceDib.h"
#include "splash/ShapedSplashWnd.h"
#include "ui/WindowDpi.h"

#include <commctrl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr std::array<int, 3> kColumnWidths{140, 68, 312};  // at 100 %
constexpr int kRowsMeasured = 10;

int ScreenDpi()
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

// How many characters of the cell's text fit the column's width in the list's font.
int CharactersShown(HWND list, int row, int column)
{
    const std::wstring text = CellShown(list, row, column);
    const int width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    HDC dc = ::GetDC(list);
    const HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    int fit = 0;
    SIZE size{};
    ::GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), width, &fit, nullptr, &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(list, dc);
    return fit;
}

class DisplayScale : public DirectoryWindowTest {};

// Each column as wide as at 100 % times the scale; how many characters of
// each of the first rows fit is printed, one line a column, for the script
// to compare across scales.
TEST_F(DisplayScale, TheColumnsGrowWithTheScale)
{
    const int dpi = ScreenDpi();
    WhenShown().ThenDo([&] {
        EXPECT_EQ(static_cast<int>(WindowDpi(*dialog)), dpi);
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(static_cast<int>(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)),
                      ::MulDiv(kColumnWidths[static_cast<std::size_t>(column)], dpi, 96))
                << "column " << column << " at " << dpi << " DPI";
            std::printf("characters shown in column %d:", column);
            for (int row = 0; row < kRowsMeasured; ++row)
                std::printf(" %d", CharactersShown(List(), row, column));
            std::printf("\n");
        }
        PostMessageW(*dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Run();
}

// A move to a screen of another scale: the window takes the rectangle
// offered, and each column keeps its share.
TEST_F(DisplayScale, AMoveToAnotherScaleTakesTheSuggestedPlaceAndRescalesTheColumns)
{
    const int dpi = ScreenDpi();
    const int newDpi = dpi * 5 / 4;
    WhenShown().ThenDo([&] {
        // A width the user set is kept in proportion too.
        ::SendMessageW(List(), LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(200, 0));
        std::array<int, 3> before{};
        for (int column = 0; column < 3; ++column)
            before[static_cast<std::size_t>(column)] =
                static_cast<int>(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        RECT window{};
        ::GetWindowRect(*dialog, &window);
        const RECT suggested{window.left + 10, window.top + 20,
                             window.left + 10 + ::MulDiv(window.right - window.left, newDpi, dpi),
                             window.top + 20 + ::MulDiv(window.bottom - window.top, newDpi, dpi)};
        ::SendMessageW(*dialog, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
        RECT now{};
        ::GetWindowRect(*dialog, &now);
        EXPECT_TRUE(::EqualRect(&now, &suggested))
            << now.left << "," << now.top << " " << now.right - now.left << "x" << now.bottom - now.top;
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(static_cast<int>(::SendMessageW(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)),
                      ::MulDiv(before[static_cast<std::size_t>(column)], newDpi, dpi))
                << "column " << column;
        }
        // The layout goes on from there: a wider window, a list wider by as
        // much (as much as the screen leaves room for; at 100 % all of it).
        RECT list{};
        ::GetWindowRect(List(), &list);
        ::SetWindowPos(*dialog, nullptr, 0, 0, now.right - now.left + 100, now.bottom - now.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT wider{}, widerWindow{};
        ::GetWindowRect(List(), &wider);
        ::GetWindowRect(*dialog, &widerWindow);
        EXPECT_EQ((wider.right - wider.left) - (list.right - list.left),
                  (widerWindow.right - widerWindow.left) - (now.right - now.left));
        if (dpi == 96) {
            EXPECT_EQ(widerWindow.right - widerWindow.left, now.right - now.left + 100);
        }
        PostMessageW(*dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Run();
}

// The outline of bitmap 136 as stored, traced as the splash traces it.
std::vector<TracePoint> StoredOutline()
{
    CResourceDib dib;
    EXPECT_TRUE(dib.LoadFromResource(MAKEINTRESOURCEW(136), TRUE));
    const auto trace = TraceOutline(
        {360, 312, [&](int x, int y) { return dib.GetPixel(x, y) != CLR_INVALID; },
         [&](int x, int y, bool outside) {
             const COLORREF c = dib.GetPixel(x, y);
             return c == CLR_INVALID ? outside : c == RGB(255, 255, 255);
         }},
        0, 0);
    return trace ? trace->vertices : std::vector<TracePoint>{};
}

double Area(const std::vector<TracePoint>& polygon)
{
    double twice = 0;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
        twice += double(polygon[i].x) * polygon[i + 1].y - double(polygon[i + 1].x) * polygon[i].y;
    return std::abs(twice) / 2;
}

double RegionArea(HRGN region)
{
    const DWORD size = ::GetRegionData(region, 0, nullptr);
    std::vector<BYTE> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (!size || !::GetRegionData(region, size, data))
        return 0;
    double area = 0;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        area += double(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    return area;
}

// The splash window is the picture's size at this scale, and its region the
// stored picture's outline scaled: the same place, the area times the scale squared.
TEST(DisplayScaleSplash, TheWindowAndItsOutlineScaleWithThePicture)
{
    const int dpi = ScreenDpi();
    const double factor = dpi / 96.0;
    CShapedSplashWnd splash;
    splash.LoadBitmap(136, CShapedSplashWnd::kAutoKeyColour, nullptr, 0);
    ASSERT_TRUE(splash.ShowSplash(-1, nullptr, nullptr));
    RECT window{};
    ::GetWindowRect(splash.GetSafeHwnd(), &window);
    EXPECT_EQ(window.right - window.left, ScaledLength(360, dpi, 96));
    EXPECT_EQ(window.bottom - window.top, ScaledLength(312, dpi, 96));

    const std::vector<TracePoint> stored = StoredOutline();
    ASSERT_FALSE(stored.empty());
    HRGN shown = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(splash.GetSafeHwnd(), shown), ERROR);
    RECT box{};
    ::GetRgnBox(shown, &box);
    TracePoint low = stored[0], high = stored[0];
    for (const TracePoint& p : stored) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // A polygon region leaves out its right and bottom edges: the box ends where the outline does.
    EXPECT_NEAR(box.left, low.x * factor, factor + 1);
    EXPECT_NEAR(box.top, low.y * factor, factor + 1);
    EXPECT_NEAR(box.right, high.x * factor, factor + 1);
    EXPECT_NEAR(box.bottom, high.y * factor, factor + 1);
    EXPECT_NEAR(RegionArea(shown) / (Area(stored) * factor * factor), 1.0, 0.015);
    std::printf("splash at %d DPI: %ld x %ld, outline box %ld,%ld-%ld,%ld\n", dpi, window.right - window.left,
                window.bottom - window.top, box.left, box.top, box.right, box.bottom);
    ::DeleteObject(shown);
    splash.SetTimeout(0);
}

}  // namespace
