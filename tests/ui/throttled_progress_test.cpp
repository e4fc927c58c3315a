// The progress bar is given a position and painted at most once a frame, and
// its last position at the end; a search leaves the whole window painted afresh.
#include "tests/ui/DirectoryWindow.h"

#include "ui/ThrottledProgress.h"

#include <commctrl.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct BarSeen {
    std::vector<int> positions;
    int paints = 0;
};

LRESULT CALLBACK WatchBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto& seen = *reinterpret_cast<BarSeen*>(data);
    if (message == PBM_SETPOS)
        seen.positions.push_back(static_cast<int>(wParam));
    if (message == WM_PAINT)
        ++seen.paints;
    return DefSubclassProc(window, message, wParam, lParam);
}

using std::chrono::milliseconds;

// The frames are counted against a clock the test moves on itself, so the
// count of paints is the same on any machine.
TEST_F(DirectoryWindowTest, TheBarIsGivenAPositionAndPaintedAtMostOnceAFrame)
{
    struct Case {
        milliseconds frame;
        milliseconds between;  // the clock's step between two positions
        int paintsWhileDeferred;
        std::vector<int> given;  // the positions the bar is sent
    };
    const Case cases[] = {
        {milliseconds(0), milliseconds(0), 5, {270, 541, 812, 1083, 0}},    // every position a frame of its own
        {milliseconds(16), milliseconds(0), 0, {0}},                        // a scan well within one frame: the last
        {milliseconds(16), milliseconds(10), 2, {541, 1083, 0}},           // a paint at 20 and 40 ms, none between
        {milliseconds(16), milliseconds(16), 5, {270, 541, 812, 1083, 0}},  // a whole frame between positions
        {milliseconds(16), milliseconds(20), 5, {270, 541, 812, 1083, 0}},  // slower than the screen: it still moves
    };
    WhenShown().ThenDo([&] {
        HWND bar = Item(IDC_PROGRESS);
        for (const Case& c : cases) {
            const auto label = std::to_string(c.frame.count()) + " ms frame, " +
                               std::to_string(c.between.count()) + " ms between";
            BarSeen seen;
            ::UpdateWindow(*dialog);
            ::SetWindowSubclass(bar, &WatchBar, 1, reinterpret_cast<DWORD_PTR>(&seen));
            {
                CThrottledProgress::Clock::time_point now{};
                CThrottledProgress throttled(dialog->progress, c.frame, [&now] { return now; });
                for (int position : {270, 541, 812, 1083, 0}) {
                    now += c.between;
                    throttled.SetPos(position);
                }
                EXPECT_EQ(seen.paints, c.paintsWhileDeferred) << label;
            }
            EXPECT_EQ(seen.positions, c.given) << label;
            EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 0) << label;
            const int before = seen.paints;
            ::UpdateWindow(*dialog);
            EXPECT_EQ(seen.paints, before + 1) << "painted once more at the end, at its last position";
            EXPECT_TRUE(::IsWindowVisible(bar));
            ::RemoveWindowSubclass(bar, &WatchBar, 1);
        }
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A search is not painted while it runs; afterwards the list, its scroll
// bar and the bar are due for one paint, and the bar shows 0. How often the
// bar was painted during the search depends on the machine's speed, so it is
// counted only against the test's own clock, above.
TEST_F(DirectoryWindowTest, ASearchLeavesTheWindowToBePaintedOnce)
{
    WhenShown().ThenDo([&] {
        BarSeen seen;
        HWND bar = Item(IDC_PROGRESS);
        ::UpdateWindow(*dialog);
        ::SetWindowSubclass(bar, &WatchBar, 1, reinterpret_cast<DWORD_PTR>(&seen));
        Search();
        // At most once a frame: how often depends on the machine's speed; the last is 0.
        ASSERT_FALSE(seen.positions.empty());
        EXPECT_LE(seen.positions.size(), 101u);
        EXPECT_EQ(seen.positions.back(), 0);
        RECT update{};
        EXPECT_TRUE(::GetUpdateRect(List(), &update, FALSE)) << "the list is due for its paint";
        EXPECT_TRUE(::IsWindowVisible(List()));
        EXPECT_TRUE(::IsWindowVisible(*dialog));
        const int before = seen.paints;
        ::UpdateWindow(*dialog);
        EXPECT_EQ(seen.paints, before + 1);
        EXPECT_FALSE(::GetUpdateRect(List(), &update, FALSE));
        EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
        ::RemoveWindowSubclass(bar, &WatchBar, 1);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_PAINT || message == WM_NCPAINT || message == WM_ERASEBKGND)
        ++*reinterpret_cast<int*>(data);
    return DefSubclassProc(window, message, wParam, lParam);
}

// The list and its header paint nothing while a search runs, yet the list
// keeps its scroll bar up to date for the new rows, and it is painted at
// the next paint.
TEST_F(DirectoryWindowTest, ASearchPaintsNotTheListButLeavesItsScrollBarRight)
{
    struct Case {
        const wchar_t* name;
        int rows;
    };
    const Case cases[] = {{L"\u0429\u044a\u0449\u044c", 0}, {L"*", 27135}, {L"\u0429\u044a\u0449\u044c", 0}};
    WhenShown().ThenDo([&] {
        HWND header = ListView_GetHeader(List());
        int paints = 0;
        ::SetWindowSubclass(List(), &CountPaints, 1, reinterpret_cast<DWORD_PTR>(&paints));
        ::SetWindowSubclass(header, &CountPaints, 1, reinterpret_cast<DWORD_PTR>(&paints));
        for (const Case& c : cases) {
            Enter(IDC_NAME_BOX, c.name);
            ::UpdateWindow(*dialog);
            paints = 0;
            Search();
            EXPECT_EQ(paints, 0) << c.rows << " rows";
            EXPECT_EQ(ListView_GetItemCount(List()), c.rows);
            const bool scrolls = (::GetWindowLongW(List(), GWL_STYLE) & WS_VSCROLL) != 0;
            EXPECT_EQ(scrolls, c.rows > 0) << "a vertical scroll bar for the rows that do not fit, none for none";
            if (scrolls) {
                SCROLLINFO info{};
                info.cbSize = sizeof info;
                info.fMask = SIF_RANGE;
                ASSERT_TRUE(::GetScrollInfo(List(), SB_VERT, &info));
                EXPECT_EQ(info.nMax, c.rows - 1);
            }
            ::UpdateWindow(*dialog);
            EXPECT_GT(paints, 0) << "painted at the next paint";
            RECT update{};
            EXPECT_FALSE(::GetUpdateRect(List(), &update, FALSE));
        }
        ::RemoveWindowSubclass(header, &CountPaints, 1);
        ::RemoveWindowSubclass(List(), &CountPaints, 1);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
