// How many rows the list holds, written in the idle progress bar: at start,
// after a search, after one that finds nothing.
#include "tests/ui/DirectoryWindow.h"

#include "ui/Cp1251Text.h"

#include "directory/RecordSearch.h"

namespace {

// Whether the bar shows any dark pixel: text drawn over its empty track.
bool ShowsText(HWND bar)
{
    RECT client{};
    ::GetClientRect(bar, &client);
    HDC dc = ::GetDC(bar);
    bool dark = false;
    for (int y = 0; y < client.bottom && !dark; ++y)
        for (int x = 0; x < client.right && !dark; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            dark = c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
    ::ReleaseDC(bar, dc);
    return dark;
}

class RowCountTest : public DirectoryWindowTest {};

TEST_F(RowCountTest, TheIdleProgressBarShowsHowManyRowsTheListHolds)
{
    const std::string street = sample.streets.names[2];
    SearchCriteria criteria;
    criteria.streetText = street;
    const int hits = sample.Search(criteria).count;
    ASSERT_GT(hits, 0);
    HWND bar = nullptr;
    WhenShown()
        .ThenDo([&] {
            bar = Item(IDC_PROGRESS);
            EXPECT_EQ(dialog->rowCount.text(), L"27135 записей");
            EXPECT_EQ(dialog->rowCount.number(), L"27135");
            ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            EXPECT_TRUE(ShowsText(bar));
            Enter(IDC_STREET_BOX, Cp1251ToWide(street));
            Search();
        })
        .Then([&] { return RowCount(List()) == hits; })
        .ThenDo([&] {
            EXPECT_EQ(dialog->rowCount.number(), std::to_wstring(hits));
            EXPECT_NE(dialog->rowCount.text().find(std::to_wstring(hits) + L" запис"), std::wstring::npos);
            ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            EXPECT_TRUE(ShowsText(bar));
            Enter(IDC_STREET_BOX, L"нет такой улицы");
            Search();
        })
        .Then([&] { return RowCount(List()) == 0; })
        .ThenDo([&] {
            EXPECT_EQ(dialog->rowCount.text(), L"0 записей");
            // The window's own texts are as they were.
            wchar_t title[64] = {};
            ::GetWindowTextW(*dialog, title, 64);
            EXPECT_EQ(std::wstring(title), L"Телефонный справочник");
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
