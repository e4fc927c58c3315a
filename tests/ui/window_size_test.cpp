// The window made larger by its frame and by Maximize: the list grows with
// it, the criteria, the buttons and the progress bar keep their sizes at
// the right (and the bottom), and it never gets smaller than its template.
#include "tests/ui/DirectoryWindow.h"

#include <algorithm>
#include <vector>

namespace {

RECT PlaceIn(HWND window, HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE OuterSize(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE ClientSize(HWND window)
{
    RECT rect{};
    ::GetClientRect(window, &rect);
    return {rect.right, rect.bottom};
}

struct Placed {
    int id;
    RECT place;
};

// Every control's place in the window's client area.
std::vector<Placed> Controls(HWND window)
{
    std::vector<Placed> controls;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        controls.push_back({::GetDlgCtrlID(child), PlaceIn(window, child)});
    return controls;
}

bool AtTheBottom(int id)
{
    return id == IDC_SEARCH || id == IDC_RESET || id == IDCANCEL || id == IDC_PROGRESS;
}

class WindowSizeTest : public DirectoryWindowTest {
protected:
    std::vector<Placed> start;
    SIZE startClient{};
    SIZE startOuter{};

    void TakeStart()
    {
        start = Controls(*dialog);
        startClient = ClientSize(*dialog);
        startOuter = OuterSize(*dialog);
    }

    // Against the start: the list grew by as much as the client area, every
    // other control kept its size and its distances to the right edge and
    // to the top (the criteria) or the bottom (the buttons, the bar).
    void ExpectLaidOut()
    {
        const SIZE client = ClientSize(*dialog);
        const int dx = client.cx - startClient.cx;
        const int dy = client.cy - startClient.cy;
        const std::vector<Placed> now = Controls(*dialog);
        ASSERT_EQ(now.size(), start.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            const RECT& was = start[i].place;
            const RECT& is = now[i].place;
            SCOPED_TRACE("control " + std::to_string(now[i].id));
            EXPECT_GE(is.left, 0);
            EXPECT_GE(is.top, 0);
            EXPECT_LE(is.right, client.cx);
            if (now[i].id != IDC_PHONE_BOX && now[i].id != IDC_NAME_BOX && now[i].id != IDC_STREET_BOX &&
                now[i].id != IDC_HOUSE_BOX && now[i].id != IDC_BUILDING_BOX && now[i].id != IDC_APARTMENT_BOX) {
                EXPECT_LE(is.bottom, client.cy);  // a combo box's own height is its drop-down's
            }
            if (now[i].id == IDC_RESULT_LIST) {
                EXPECT_EQ(is.left, was.left);
                EXPECT_EQ(is.top, was.top);
                EXPECT_EQ(is.right, was.right + dx);
                EXPECT_EQ(is.bottom, was.bottom + dy);
                continue;
            }
            EXPECT_EQ(is.left, was.left + dx);
            EXPECT_EQ(is.right - is.left, was.right - was.left);
            EXPECT_EQ(is.bottom - is.top, was.bottom - was.top);
            EXPECT_EQ(is.top, was.top + (AtTheBottom(now[i].id) ? dy : 0));
        }
    }
};

TEST_F(WindowSizeTest, TheWindowHasASizingFrameAndMaximizeAndStartsAtItsTemplatesSize)
{
    WhenShown().ThenDo([&] {
        const LONG_PTR style = ::GetWindowLongPtrW(*dialog, GWL_STYLE);
        EXPECT_TRUE(style & WS_THICKFRAME);
        EXPECT_TRUE(style & WS_MAXIMIZEBOX);
        HMENU menu = ::GetSystemMenu(*dialog, FALSE);
        for (UINT command : {SC_SIZE, SC_MAXIMIZE})
            EXPECT_FALSE(::GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) << command;
        RECT size{0, 0, 408, 183};
        ::MapDialogRect(*dialog, &size);
        EXPECT_EQ(ClientSize(*dialog).cx, size.right);
        EXPECT_EQ(ClientSize(*dialog).cy, size.bottom);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The frame made larger as a window manager does it, by moving the
// window's edges (under Xvfb with no window manager Wine shows no frame to
// drag and runs no sizing loop of its own).
TEST_F(WindowSizeTest, ALargerFrameGrowsTheListAndKeepsTheRightColumnAtTheRight)
{
    WhenShown()
        .ThenDo([&] {
            TakeStart();
            ::SetWindowPos(*dialog, nullptr, 0, 0, startOuter.cx + 181, startOuter.cy + 123, SWP_NOMOVE | SWP_NOZORDER);
        })
        .Then([&] { return OuterSize(*dialog).cx == startOuter.cx + 181; })
        .ThenDo([&] {
            EXPECT_EQ(OuterSize(*dialog).cy, startOuter.cy + 123);
            ExpectLaidOut();
            // Wider only, then taller only.
            ::SetWindowPos(*dialog, nullptr, 0, 0, startOuter.cx + 50, startOuter.cy, SWP_NOMOVE | SWP_NOZORDER);
            ExpectLaidOut();
            ::SetWindowPos(*dialog, nullptr, 0, 0, startOuter.cx, startOuter.cy + 300, SWP_NOMOVE | SWP_NOZORDER);
            ExpectLaidOut();
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(WindowSizeTest, MaximizeFillsTheScreenAndRestoreGivesTheStartBack)
{
    WhenShown()
        .ThenDo([&] {
            TakeStart();
            dialog->PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        })
        .Then([&] { return ::IsZoomed(*dialog) && ClientSize(*dialog).cx > startClient.cx; })
        .ThenDo([&] {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            ::GetMonitorInfoW(::MonitorFromWindow(*dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
            EXPECT_GE(OuterSize(*dialog).cx, monitor.rcWork.right - monitor.rcWork.left);
            ExpectLaidOut();
            dialog->PostMessage(WM_SYSCOMMAND, SC_RESTORE);
        })
        .Then([&] { return !::IsZoomed(*dialog) && ClientSize(*dialog).cx == startClient.cx; })
        .ThenDo([&] {
            EXPECT_EQ(ClientSize(*dialog).cy, startClient.cy);
            ExpectLaidOut();
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// Asked to be smaller than the template, on either side: it stays at the
// template's size.
TEST_F(WindowSizeTest, TheWindowIsNeverSmallerThanItsTemplate)
{
    WhenShown().ThenDo([&] {
        TakeStart();
        for (const SIZE asked : {SIZE{100, 80}, SIZE{startOuter.cx - 1, startOuter.cy + 40},
                                 SIZE{startOuter.cx + 40, startOuter.cy - 1}}) {
            ::SetWindowPos(*dialog, nullptr, 0, 0, asked.cx, asked.cy, SWP_NOMOVE | SWP_NOZORDER);
            EXPECT_EQ(OuterSize(*dialog).cx, std::max(asked.cx, startOuter.cx));
            EXPECT_EQ(OuterSize(*dialog).cy, std::max(asked.cy, startOuter.cy));
            ExpectLaidOut();
        }
        MINMAXINFO limits{};
        ::SendMessageW(*dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(limits.ptMinTrackSize.x, startOuter.cx) << "a frame drag stops at the template's size";
        EXPECT_EQ(limits.ptMinTrackSize.y, startOuter.cy);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
