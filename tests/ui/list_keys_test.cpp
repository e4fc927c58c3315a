// The results list from the keyboard and when it is empty: Enter keeps the
// order and the selection, the context-menu key and Shift+F10 open the
// menu at the focused row, and an empty list offers nothing that cannot act.
#include "tests/ui/DirectoryWindow.h"

#include "ui/Cp1251Text.h"
#include "ui/ResultsCommands.h"

#include <commctrl.h>

#include <functional>
#include <vector>

namespace {

// Gives screen coordinates, because both the click helpers and the comparison with the menu
// window's rectangle work in them. The list answers in its own client coordinates, so the two
// corners are mapped together as two points.
RECT RowRect(HWND list, int row)
{
    RECT rect{};
    // LVM_GETITEMRECT reads the wanted part from rect.left before it overwrites it. Left at zero
    // this would be LVIR_BOUNDS, the whole row instead of the text of its first column.
    rect.left = LVIR_LABEL;
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Ten pixels in from the label's left edge and halfway down the row, so that a click lands on the
// item itself.
POINT RowPoint(HWND list, int row)
{
    const RECT rect = RowRect(list, row);
    return {rect.left + 10, (rect.top + rect.bottom) / 2};
}

// HDM_GETITEMRECT answers in the header's client coordinates, so the point is converted from the
// header and not from the list. With columns 140 and 68 wide, column 1 runs from 140 to 208 and is
// clicked at 174.
POINT HeadingPoint(HWND list, int column)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT rect{};
    ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
    POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(header, &at);
    return at;
}

// Zero means the heading has no arrow; otherwise the result is the direction flag, which the tests
// compare with HDF_SORTUP.
int SortArrow(HWND list, int column)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

// LVM_GETNEXTITEM looks after the row it is given, so -1 starts at the top and each hit is the
// next start. With rows 2 to 4 selected, the calls with -1, 2, 3 and 4 return 2, 3, 4 and -1,
// which ends the loop.
std::vector<int> Selected(HWND list)
{
    std::vector<int> rows;
    for (int row = -1; (row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                                  LVNI_SELECTED))) >= 0;)
        rows.push_back(row);
    return rows;
}

std::vector<std::wstring> Names(HWND list, int count)
{
    std::vector<std::wstring> names;
    for (int row = 0; row < count; ++row)
        names.push_back(CellShown(list, row, 0));
    return names;
}

// #32768 is the system's window class for popup menus. A hidden one counts as closed, so the same
// call serves to wait for a menu to open and to go away.
HWND OpenMenu()
{
    HWND popup = ::FindWindowW(L"#32768", nullptr);
    return popup && ::IsWindowVisible(popup) ? popup : nullptr;
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!::OpenClipboard(nullptr))
        return L"(clipboard not opened)";
    // The handle stays the clipboard's: it is unlocked but not freed, and the text is copied out
    // before the clipboard is closed.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

void EmptyClipboard()
{
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
}

class ListKeysTest : public DirectoryWindowTest {};

// Sorted by name, three rows selected, then Enter on the list: it does
// nothing; a Ctrl+C after it, queued behind it, shows when it has been read.
TEST_F(ListKeysTest, EnterInTheListKeepsTheSortAndTheSelection)
{
    // Filled in one queued step and compared in a later one, so it lives outside the lambdas,
    // which hold it by reference until Run() returns.
    std::vector<std::wstring> sorted;
    WhenShown()
        .ThenDo([&] { ClickAt(HeadingPoint(List(), 0)); })
        .Then([&] { return SortArrow(List(), 0) == HDF_SORTUP; })
        .ThenDo([&] { ClickAt(RowPoint(List(), 2)); })
        .Then([&] { return Selected(List()) == std::vector<int>{2}; })
        .ThenDo([&] { ShiftClickAt(RowPoint(List(), 4)); })
        .Then([&] { return Selected(List()) == (std::vector<int>{2, 3, 4}); })
        .ThenDo([&] {
            sorted = Names(List(), 6);
            // Text left from before would end the wait below at once; after this, text there shows
            // that the copy has been carried out.
            EmptyClipboard();
            PressKey(VK_RETURN);
            PressKeyChord(VK_CONTROL, 'C');
        })
        .Then([&] { return !ClipboardText().empty(); })
        .ThenDo([&] {
            EXPECT_EQ(Selected(List()), (std::vector<int>{2, 3, 4}));
            EXPECT_EQ(SortArrow(List(), 0), HDF_SORTUP);
            EXPECT_EQ(Names(List(), 6), sorted);
            EXPECT_EQ(::GetFocus(), List());
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The context-menu key and Shift+F10 open the menu at the focused row, a
// row far down the list brought into view first.
TEST_F(ListKeysTest, TheContextMenuKeyOpensTheMenuAtTheFocusedRow)
{
    const struct {
        const char* keys;
        std::function<void()> press;
    } ways[] = {{"the context-menu key", [] { PressKey(VK_APPS); }},
                {"Shift+F10", [] { PressKeyChord(VK_SHIFT, VK_F10); }}};
    WhenShown();
    for (const auto& way : ways) {
        // Row is captured by value, since the queued steps run after the loop has ended; way may
        // be held by reference because the array outlasts Run().
        for (const int row : {3, 200}) {
            driver
                .ThenDo([this, row] {
                    ::SetFocus(List());
                    LVITEMW item{};
                    // Setting the state moves the focus but does not scroll, so row 200 is still
                    // out of view when the key is pressed.
                    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
                    item.state = LVIS_FOCUSED | LVIS_SELECTED;
                    ::SendMessageW(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
                })
                .ThenDo(way.press)
                .Then([] { return OpenMenu() != nullptr; })
                .ThenDo([this, row, &way] {
                    RECT menu{};
                    ::GetWindowRect(OpenMenu(), &menu);
                    // Measured after the menu has opened, because bringing the row into view
                    // changes its place on the screen.
                    const RECT rect = RowRect(List(), row);
                    EXPECT_GE(rect.top, 0) << way.keys << ": the row is in view";
                    EXPECT_EQ(menu.left, rect.left) << way.keys << " row " << row;
                    EXPECT_EQ(menu.top, rect.bottom) << way.keys << " row " << row;
                    // Closes the menu alone; the wait after it keeps the next round from taking
                    // this menu for its own.
                    PressKey(VK_ESCAPE);
                })
                .Then([] { return OpenMenu() == nullptr; });
        }
    }
    driver.ThenDo([] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A search that finds nothing: the row commands are greyed, the options
// are not, and a heading click draws no arrow.
TEST_F(ListKeysTest, AnEmptyListGreysTheRowCommandsAndDrawsNoSortArrow)
{
    const UINT rowCommands[] = {IDM_COPY_ROWS, IDM_COPY_PHONES, IDM_SELECT_ALL, IDM_SAVE_RESULTS};
    const UINT options[] = {IDM_IGNORE_CASE, IDM_YO_AS_YE, IDM_SEARCH_AS_YOU_TYPE};
    WhenShown()
        .ThenDo([this] {
            Enter(IDC_NAME_BOX, L"нет такого абонента");
            Search();
            // The click is checked for an arrow only after a menu has opened and closed, by which
            // time the list has handled it.
            ClickAt(HeadingPoint(List(), 1));
        })
        .Then([this] { return RowCount(List()) == 0; })
        .ThenDo([this] { RightClickAt(RowPoint(List(), 0)); })
        .Then([] { return OpenMenu() != nullptr; })
        .ThenDo([&] {
            // A popup window is not itself a menu handle; MN_GETHMENU asks it for the one whose
            // items can be examined.
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(OpenMenu(), MN_GETHMENU, 0, 0));
            for (UINT id : rowCommands)
                EXPECT_TRUE(::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
            for (UINT id : options)
                EXPECT_FALSE(::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
            PressKey(VK_ESCAPE);
        })
        .Then([] { return OpenMenu() == nullptr; })
        .ThenDo([this] {
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(SortArrow(List(), column), 0) << column;
            // With rows again and none selected, only copying is greyed.
            Enter(IDC_NAME_BOX, L"*");
            Search();
            RightClickAt(RowPoint(List(), 0));
        })
        .Then([] { return OpenMenu() != nullptr; })
        .ThenDo([&] {
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(OpenMenu(), MN_GETHMENU, 0, 0));
            // The right click selected the row it landed on.
            for (UINT id : rowCommands)
                EXPECT_FALSE(::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
            PressKey(VK_ESCAPE);
        })
        .Then([] { return OpenMenu() == nullptr; })
        .ThenDo([] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
