// The search dialog as a user meets it: the real template, the sample
// directory in the current folder, driven by key presses and clicks from
// inside its own modal loop.
#include "tests/framework/ListViewProbe.h"
#include "tests/framework/TestDriver.h"
#include "tests/ui/DirectoryFixture.h"

#include "framework/WinApp.h"
#include "ui/Cp1251Text.h"
#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"

#include "directory/DirectoryLoader.h"
#include "directory/RecordSearch.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// GetWindowTextLengthW leaves out the terminating null, so the buffer gets one character more, and
// the second resize cuts the string to the count really copied. For a box showing "*" the length
// is 1, the buffer 2 and the result L"*"; an empty window gives an empty string.
std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Reads the drop-down list, not the edit part that TextOf sees, in the box's own order, so callers
// may test the first item and the sorting. As with window texts, CB_GETLBTEXTLEN does not count
// the null that CB_GETLBTEXT writes, hence the extra character and the resize.
std::vector<std::wstring> ComboItems(HWND box)
{
    std::vector<std::wstring> items;
    const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(item);
    }
    return items;
}

// Shared by the loops that check or fill the criteria boxes in bulk. Those checks print the id,
// since the failing line alone would not tell which box was wrong.
constexpr int kBoxes[] = {IDC_PHONE_BOX, IDC_NAME_BOX, IDC_STREET_BOX, IDC_HOUSE_BOX, IDC_BUILDING_BOX, IDC_APARTMENT_BOX};

// Every PBM_SETPOS that reaches the progress bar.
LRESULT CALLBACK RecordPositions(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // The subclass data is just the address of the test's vector, so the vector has to outlive the
    // subclass. The position is noted before the message goes on, in order of arrival and with
    // repeats kept.
    if (message == PBM_SETPOS)
        reinterpret_cast<std::vector<int>*>(data)->push_back(static_cast<int>(wParam));
    // Passing the message on keeps the bar working while it is watched; the tests also read its
    // position back with PBM_GETPOS.
    return DefSubclassProc(window, message, wParam, lParam);
}

// The dialog on the heap (it is large for a test thread's frame), run
// modally in the sample folder with the driver's steps.
class DirectoryDialogTest : public ::testing::Test {
protected:
    const SampleFolder& sample = SampleFolder::Get();
    std::unique_ptr<CDirectoryDlg> dialog = std::make_unique<CDirectoryDlg>();
    // Declared after the dialog, so it is destroyed first. Its steps hold references to the
    // fixture and to the test's locals, which is why a test queues them and calls Run within one
    // scope.
    TestDriver driver;

    // Looked up afresh at each call: the window comes into being inside DoModal, after the test
    // has queued its steps, so a handle taken while queueing would be null.
    HWND Item(int id) const { return GetDlgItem(*dialog, id); }
    HWND List() const { return Item(IDC_RESULT_LIST); }

    // Waits until the dialog is up, active and ready for input.
    TestDriver& WhenShown()
    {
        // The condition is false until the window exists, is visible and enabled, and is in the
        // foreground, where key presses go. Returning the driver lets a test chain its own steps
        // behind this wait.
        return driver.Then([this] {
            HWND hwnd = dialog->GetSafeHwnd();
            if (!hwnd || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))
                return false;
            // Windows may refuse the request, so the answer comes from asking again which window
            // is in front. If it is still another one, the next try repeats the request.
            if (GetForegroundWindow() != hwnd)
                SetForegroundWindow(hwnd);
            return GetForegroundWindow() == hwnd;
        });
    }

    // The order matters: the current folder is set first because the dialog finds its data files
    // there, and the driver starts before DoModal because that call does not return until the
    // dialog has ended. Steps must therefore be queued before Run is called.
    INT_PTR Run(const std::filesystem::path& folder)
    {
        CurrentFolder here(folder);
        AfxGetApp()->mainWnd = dialog.get();
        driver.Start();
        const INT_PTR result = dialog->DoModal();
        // Without this check a dialog that closed too early would skip the expectations in the
        // remaining steps, and the test would pass unnoticed.
        EXPECT_TRUE(driver.Finished()) << "steps left when the dialog ended";
        return result;
    }
    INT_PTR Run() { return Run(sample.folder); }

    // Focus into a criteria box (its text selected, as a tab would), type, and press Enter.
    void TypeInto(int boxId, const std::wstring& text)
    {
        ::SetFocus(Item(boxId));
        // A selection from 0 to -1 covers the whole text, so typing replaces the "*" instead of
        // adding to it. Starting the search is left to the caller, who presses Enter or clicks the
        // Search button.
        SendMessageW(Item(boxId), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        TypeText(text);
    }

    // The row count is compared in full, the cells just for the first five rows: 27135 rows give
    // 15 cell checks, two rows give six. A test that cares about later rows has to look at them
    // itself.
    void ExpectRowsOf(const ResultList& expected, int count)
    {
        // A failed ASSERT returns from this helper alone. It spares the cell checks on rows that
        // may not exist, but the calling step goes on to its next line.
        ASSERT_EQ(RowCount(List()), count);
        for (int row = 0; row < std::min(count, 5); ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(CellShown(List(), row, column), sample.Cell(expected, row, column))
                    << "row " << row << " column " << column;
    }
};

TEST_F(DirectoryDialogTest, OpensWithTheWholeDirectoryAndEveryBoxAtTheWildcard)
{
    WhenShown().ThenDo([&] {
        HWND hwnd = *dialog;
        EXPECT_EQ(TextOf(hwnd), L"Телефонный справочник");
        ExpectRowsOf(sample.identity, 27135);
        // The helper above stops at the fifth row, so the last one, index 27134 of 27135, is
        // checked separately.
        EXPECT_EQ(CellShown(List(), 27134, 0), sample.Cell(sample.identity, 27134, 0));

        for (int id : kBoxes)
            EXPECT_EQ(TextOf(Item(id)), L"*") << "box " << id;
        EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_SIMILAR), BST_CHECKED);
        EXPECT_EQ(ComboItems(Item(IDC_BUILDING_BOX)),
                  (std::vector<std::wstring>{L"*", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}));
        for (int id : {IDC_PHONE_BOX, IDC_NAME_BOX, IDC_HOUSE_BOX, IDC_APARTMENT_BOX})
            EXPECT_EQ(ComboItems(Item(id)), std::vector<std::wstring>{L"*"}) << "box " << id;

        // The 92 items are the wildcard and 91 street names. The size is asserted first, because
        // front() and begin() + 1 below need a list that is not empty.
        std::vector<std::wstring> streets = ComboItems(Item(IDC_STREET_BOX));
        ASSERT_EQ(streets.size(), 92u);
        EXPECT_EQ(streets.front(), L"*");
        // Starts at 2 so that the first pair compared is items 1 and 2; the "*" at index 0 stays
        // out of the ordering. Equal neighbours are accepted.
        for (std::size_t i = 2; i < streets.size(); ++i)
            EXPECT_LE(lstrcmpiW(streets[i - 1].c_str(), streets[i].c_str()), 0) << "sorted at " << i;
        std::vector<std::wstring> expected;
        for (const std::string& name : sample.streets.names)
            expected.push_back(Cp1251ToWide(name));
        // The contents are compared apart from the order. Both lists are sorted again by plain
        // character value, so the box's own collation cannot cause a difference, while a missing,
        // extra or doubled name still does.
        std::vector<std::wstring> shown(streets.begin() + 1, streets.end());
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);

        EXPECT_EQ(SendMessageW(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_GRIDLINES);
        const struct {
            const wchar_t* heading;
            int width;
        } columns[] = {{L"Ф.И.О.\\Название", 140}, {L"Телефон", 68}, {L"Адрес", 312}};
        HWND header = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0));
        EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
        for (int i = 0; i < 3; ++i) {
            wchar_t heading[64] = {};
            LVCOLUMNW column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            column.pszText = heading;
            column.cchTextMax = 64;
            ASSERT_TRUE(SendMessageW(List(), LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column)));
            EXPECT_EQ(std::wstring(heading), columns[i].heading);
            EXPECT_EQ(column.cx, columns[i].width);
            // The format word can carry other flags beside the alignment, so it is masked down to
            // the alignment bits before the comparison.
            EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
        }
        // PBM_GETRANGE returns just one limit as its result; the structure receives both, so one
        // call serves the two checks. The upper limit equals the number of records.
        PBRANGE range{};
        SendMessageW(Item(IDC_PROGRESS), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 0);
        EXPECT_EQ(range.iHigh, 27135);
        EXPECT_EQ(SendMessageW(Item(IDC_PROGRESS), PBM_GETPOS, 0, 0), 0);

        // In a combo box of this style the keyboard focus sits in the inner edit control, so the
        // parent of the focused window is compared with the box.
        EXPECT_EQ(GetParent(GetFocus()), Item(IDC_PHONE_BOX)) << "the first tab stop has the focus";
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)), dialog->icon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0)), dialog->icon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_QUERYDRAGICON, 0, 0)), dialog->icon);
        // Closing the dialog has to be the last step: DoModal keeps running until something ends
        // it, and Escape yields the IDCANCEL expected below.
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The template as built: controls in tab order with their ids, texts,
// classes, styles and places in dialog units.
TEST_F(DirectoryDialogTest, HoldsTheControlsOfItsTemplateInOrder)
{
    struct Control {
        const wchar_t* className;
        int id;
        const wchar_t* text;
        RECT place;  // left, top, width, height in dialog units
        DWORD styles;
    };
    // WS_VSCROLL belongs to the template's style and is therefore listed, though the loop below
    // takes it out before comparing with the live window.
    constexpr DWORD kCombo = CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
    // The sequence is part of the expectation, as children are walked in the order in which the
    // dialog created them. This is why 1006 stands before 1005. A height of 0 marks a combo box,
    // whose height is not compared, and the styles are a required minimum.
    const Control expected[] = {
        {L"Static", -1, L"&Телефон:", {309, 7, 98, 8}, SS_LEFT | WS_GROUP},
        {L"ComboBox", 1001, L"*", {309, 17, 98, 0}, kCombo},
        {L"Static", -1, L"&Ф. И. О.\\Название:", {309, 35, 98, 8}, SS_LEFT},
        {L"ComboBox", 1002, L"*", {309, 45, 98, 0}, kCombo},
        {L"Static", -1, L"&Улица:", {309, 64, 98, 8}, SS_LEFT},
        {L"ComboBox", 1003, L"*", {309, 73, 98, 0}, kCombo},
        {L"Static", -1, L"&Номер дома:", {309, 92, 45, 8}, SS_LEFT},
        {L"ComboBox", 1004, L"*", {359, 88, 48, 0}, kCombo},
        {L"Static", -1, L"&Корпус:", {309, 107, 45, 8}, SS_LEFT},
        {L"ComboBox", 1006, L"*", {359, 103, 48, 0}, kCombo},
        {L"Static", -1, L"К&вартира:", {309, 122, 45, 8}, SS_LEFT},
        {L"ComboBox", 1005, L"*", {359, 118, 48, 0}, kCombo},
        {L"Button", 1021, L"&Искать похожее", {309, 134, 82, 10}, BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_GROUP | WS_TABSTOP},
        {L"Button", 1017, L"&Поиск", {309, 151, 47, 14}, BS_PUSHBUTTON | WS_TABSTOP},
        {L"Button", 1016, L"&Сброс", {360, 151, 47, 14}, BS_PUSHBUTTON | WS_TABSTOP},
        {L"Button", 2, L"В&ыход", {360, 168, 47, 14}, BS_PUSHBUTTON | WS_TABSTOP},
        {L"msctls_progress32", 1018, L"Progress1", {309, 168, 47, 9}, 0},
        {L"SysListView32", 1000, L"List1", {1, 1, 306, 181}, LVS_REPORT | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP},
    };
    WhenShown().ThenDo([&] {
        HWND hwnd = *dialog;
        // A style named in the mask but missing from the expected value must be absent:
        // WS_MINIMIZEBOX is in the first and not in the second, so a window with a Minimize button
        // fails.
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        // Beside the template's own styles, a sizing frame and Maximize: the window grows.
        EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                           WS_THICKFRAME),
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_MAXIMIZEBOX | WS_THICKFRAME);
        const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        EXPECT_EQ(exStyle & (WS_EX_APPWINDOW | WS_EX_CONTROLPARENT | WS_EX_NOPARENTNOTIFY),
                  WS_EX_APPWINDOW | WS_EX_CONTROLPARENT | WS_EX_NOPARENTNOTIFY);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Sans Serif");
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        HDC screen = GetDC(nullptr);
        // A negative height means character height without internal leading, computed from 8
        // points at the screen's resolution. At 96 dots per inch 8 * 96 / 72 is 10.67, which
        // MulDiv rounds to 11, so -11 is expected.
        EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
        ReleaseDC(nullptr, screen);

        // The template's size in dialog units, converted with the dialog's own font. It is
        // compared with the client area, so the thickness of the frame and the caption plays no
        // part.
        RECT size{0, 0, 408, 183};
        MapDialogRect(hwnd, &size);
        RECT client{};
        GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);

        // GW_CHILD gives the first child and GW_HWNDNEXT the one after it. Too few controls end
        // the step at the ASSERT in the loop; too many leave a handle over, which the check after
        // the loop reports.
        HWND child = GetWindow(hwnd, GW_CHILD);
        for (const Control& control : expected) {
            ASSERT_NE(child, nullptr);
            wchar_t className[64] = {};
            GetClassNameW(child, className, 64);
            EXPECT_EQ(std::wstring(className), control.className);
            EXPECT_EQ(GetDlgCtrlID(child), control.id) << control.text;
            // The progress bar's text is not compared; its table entry serves to name the control
            // in failure messages.
            if (std::wstring(control.className) != L"msctls_progress32") {
                EXPECT_EQ(TextOf(child), control.text);
            }
            // A combo box hands its scroll bar to its drop-down list; a list
            // view turns its border into a client edge.
            DWORD styles = control.styles | WS_CHILD | WS_VISIBLE;
            if (std::wstring(className) == L"ComboBox")
                styles &= ~WS_VSCROLL;
            if (std::wstring(className) == L"SysListView32") {
                styles &= ~WS_BORDER;
                // The border may show up as either of two styles, so WS_BORDER leaves the common
                // comparison and one of the two is required here.
                EXPECT_TRUE((GetWindowLongPtrW(child, GWL_STYLE) & WS_BORDER) ||
                            (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
            }
            // Masking with the expected bits lets a control carry further styles without failing;
            // just a missing one is reported.
            EXPECT_EQ(GetWindowLongPtrW(child, GWL_STYLE) & styles, styles) << control.text;
            // Width and height are scaled by themselves because rounding differs from scaling the
            // far edge. With a horizontal base unit of 6, left 309 becomes 464 and width 45
            // becomes 68, together 532, whereas the edge 354 would become 531.
            RECT place = control.place;  // mapped as x, y, width, height, as the dialog manager does
            MapDialogRect(hwnd, &place);
            RECT actual{};
            GetWindowRect(child, &actual);
            // GetWindowRect answers in screen coordinates; the rectangle is converted as two
            // points into the dialog's client area, where the template's places are measured.
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_EQ(actual.left, place.left) << control.text;
            EXPECT_EQ(actual.top, place.top) << control.text;
            EXPECT_EQ(actual.right - actual.left, place.right) << control.text;
            if (control.place.bottom != 0) {  // a combo box's height is its drop-down's
                EXPECT_EQ(actual.bottom - actual.top, place.bottom) << control.text;
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_EQ(child, nullptr) << "no control beyond the template's 18";
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A street typed into the street box, then Enter: the rows are the core's
// search, the bar moved on at 271st records (at most once a frame, so which
// of them depends on the machine's speed) and is back at 0, and the window
// stays open.
TEST_F(DirectoryDialogTest, EnterInTheStreetBoxSearchesThatStreet)
{
    // The expected rows come from the same search core the dialog is checked against, so the test
    // does not depend on what this street holds. The later wait ends once the row count leaves
    // 27135, so the street must not match the whole directory.
    const std::string street = sample.streets.names[7];
    SearchCriteria criteria;
    criteria.streetText = street;
    const ResultList expected = sample.Search(criteria);
    ASSERT_GT(expected.count, 0);
    std::vector<int> positions;

    WhenShown()
        .ThenDo([&] {
            // Installed inside a step because the bar does not exist before DoModal. The id 1 and
            // the function together identify the subclass and must be the same when it is removed.
            SetWindowSubclass(Item(IDC_PROGRESS), &RecordPositions, 1, reinterpret_cast<DWORD_PTR>(&positions));
            TypeInto(IDC_STREET_BOX, Cp1251ToWide(street));
            PressKey(VK_RETURN);
        })
        .Then([&] { return RowCount(List()) != 27135; })
        .ThenDo([&] {
            EXPECT_TRUE(IsWindowVisible(*dialog)) << "Enter searched and did not close the window";
            EXPECT_EQ(TextOf(Item(IDC_STREET_BOX)), Cp1251ToWide(street));
            ExpectRowsOf(expected, expected.count);
            ASSERT_FALSE(positions.empty());
            EXPECT_EQ(positions.back(), 0);
            // The last entry, the return to 0, is left out of the loop. Positions are zero-based,
            // so the 271st record is 270, the next candidate 541 and then 812, and each leaves 270
            // when divided by 271. Skipped ones are fine: 270 followed by 1083 passes, as the
            // values need just to rise.
            for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
                EXPECT_EQ(positions[i] % 271, 270) << positions[i];
                if (i > 0) {
                    EXPECT_GT(positions[i], positions[i - 1]);
                }
            }
            EXPECT_EQ(::SendMessageW(Item(IDC_PROGRESS), PBM_GETPOS, 0, 0), 0);
            RemoveWindowSubclass(Item(IDC_PROGRESS), &RecordPositions, 1);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The Search button with the check box cleared: exact matching on the
// phone; then the check box set again: similar matching on part of it.
TEST_F(DirectoryDialogTest, TheSearchButtonSearchesExactlyOrForSimilarTexts)
{
    const std::string phone(sample.records.text(TextField::phone, 1234));
    // Takes three characters from the second one on, so a phone 123456 would give 234.
    const std::string part = phone.substr(1, 3);
    SearchCriteria exact;
    exact.phoneText = phone;
    exact.similar = false;
    SearchCriteria similar;
    similar.phoneText = part;
    const ResultList exactHits = sample.Search(exact);
    const ResultList similarHits = sample.Search(similar);
    // The counts have to differ, because the last wait recognises the second search by its row
    // count. With equal counts it would be satisfied by the rows of the first search, before the
    // second had run.
    ASSERT_GT(similarHits.count, exactHits.count);

    // Up to the closing Escape, each input is followed by a wait for its visible effect: the check
    // mark, the text or the row count. Otherwise the next step could act on the state before it.
    WhenShown()
        .ThenDo([&] { ClickOn(Item(IDC_SIMILAR)); })
        .Then([&] { return IsDlgButtonChecked(*dialog, IDC_SIMILAR) == BST_UNCHECKED; })
        .ThenDo([&] { TypeInto(IDC_PHONE_BOX, Cp1251ToWide(phone)); })
        .Then([&] { return TextOf(Item(IDC_PHONE_BOX)) == Cp1251ToWide(phone); })
        .ThenDo([&] { ClickOn(Item(IDC_SEARCH)); })
        .Then([&] { return RowCount(List()) == exactHits.count; })
        .ThenDo([&] {
            ExpectRowsOf(exactHits, exactHits.count);
            EXPECT_FALSE(dialog->similar);
            ClickOn(Item(IDC_SIMILAR));
        })
        .Then([&] { return IsDlgButtonChecked(*dialog, IDC_SIMILAR) == BST_CHECKED; })
        .ThenDo([&] { TypeInto(IDC_PHONE_BOX, Cp1251ToWide(part)); })
        .Then([&] { return TextOf(Item(IDC_PHONE_BOX)) == Cp1251ToWide(part); })
        .ThenDo([&] { ClickOn(Item(IDC_SEARCH)); })
        .Then([&] { return RowCount(List()) == similarHits.count; })
        .ThenDo([&] {
            ExpectRowsOf(similarHits, similarHits.count);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A character that Windows-1251 cannot hold is in no record: nothing is found.
TEST_F(DirectoryDialogTest, ATextWithACharacterOutsideTheCodePageFindsNothing)
{
    WhenShown()
        .ThenDo([&] {
            // U+65E5 is a CJK character with no place in Windows-1251. The box must still show it
            // unchanged after the search, so a replacement such as "?" would fail the text check.
            TypeInto(IDC_NAME_BOX, L"\u65E5");
            PressKey(VK_RETURN);
        })
        .Then([&] { return RowCount(List()) != 27135; })
        .ThenDo([&] {
            EXPECT_EQ(TextOf(Item(IDC_NAME_BOX)), L"\u65E5");
            EXPECT_EQ(RowCount(List()), 0);
            EXPECT_EQ(SendMessageW(Item(IDC_PROGRESS), PBM_GETPOS, 0, 0), 0);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(DirectoryDialogTest, ResetPutsTheWildcardBackAndKeepsTheRowsAndTheCheckBox)
{
    const std::string street = sample.streets.names[3];
    SearchCriteria criteria;
    criteria.streetText = street;
    const ResultList expected = sample.Search(criteria);

    WhenShown()
        .ThenDo([&] {
            TypeInto(IDC_STREET_BOX, Cp1251ToWide(street));
            PressKey(VK_RETURN);
        })
        .Then([&] { return RowCount(List()) == expected.count; })
        .ThenDo([&] {
            // Set directly instead of typed, since just the content matters here. Any text other
            // than "*" would do: it makes the later return to "*" proof that Reset has run.
            for (int id : kBoxes)
                SetWindowTextW(Item(id), L"12");
            ClickOn(Item(IDC_SIMILAR));
        })
        .Then([&] { return IsDlgButtonChecked(*dialog, IDC_SIMILAR) == BST_UNCHECKED; })
        .ThenDo([&] { ClickOn(Item(IDC_RESET)); })
        .Then([&] { return TextOf(Item(IDC_PHONE_BOX)) == L"*"; })
        .ThenDo([&] {
            for (int id : kBoxes)
                EXPECT_EQ(TextOf(Item(id)), L"*") << "box " << id;
            EXPECT_EQ(IsDlgButtonChecked(*dialog, IDC_SIMILAR), BST_UNCHECKED);
            ExpectRowsOf(expected, expected.count);
            // With a push button focused, Enter presses that button and does not search.
            SetWindowTextW(Item(IDC_PHONE_BOX), L"12");
            // WM_NEXTDLGCTL with TRUE takes a window handle and moves the focus the way the dialog
            // manager does, default button included; a bare SetFocus would leave the default
            // button alone.
            SendMessageW(*dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_RESET)), TRUE);
            PressKey(VK_RETURN);
        })
        .Then([&] { return TextOf(Item(IDC_PHONE_BOX)) == L"*"; })
        .ThenDo([&] {
            // The list still holds the rows of the street searched earlier, though the street box
            // is back at "*". A new search would have used the present box texts instead.
            EXPECT_EQ(RowCount(List()), expected.count);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// Сброс focused by a real click (which under Wine leaves the default button
// as it was), then a real Enter: Enter presses Сброс, and no search runs.
TEST_F(DirectoryDialogTest, EnterAfterAClickOnResetPressesResetAndDoesNotSearch)
{
    std::vector<int> positions;
    WhenShown()
        .ThenDo([&] {
            SetWindowSubclass(Item(IDC_PROGRESS), &RecordPositions, 1, reinterpret_cast<DWORD_PTR>(&positions));
            ClickOn(Item(IDC_RESET));
        })
        .Then([&] { return GetFocus() == Item(IDC_RESET); })
        .ThenDo([&] {
            for (int id : kBoxes)
                SetWindowTextW(Item(id), L"12");
            PressKey(VK_RETURN);
        })
        .Then([&] { return TextOf(Item(IDC_PHONE_BOX)) == L"*"; })
        .ThenDo([&] {
            for (int id : kBoxes)
                EXPECT_EQ(TextOf(Item(id)), L"*") << "box " << id;
            EXPECT_EQ(RowCount(List()), 27135) << "Enter searched";
            // The row count cannot settle this alone: a search run after the reset would find the
            // whole directory again, 27135 rows. A bar that received no position shows that none
            // ran.
            EXPECT_TRUE(positions.empty()) << "the progress bar moved: a search ran";
            EXPECT_EQ(GetFocus(), Item(IDC_RESET));
            RemoveWindowSubclass(Item(IDC_PROGRESS), &RecordPositions, 1);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(DirectoryDialogTest, DisplayInfoCutsLongTextsAndLeavesOtherRequestsAlone)
{
    WhenShown().ThenDo([&] {
        const std::wstring address = sample.Cell(sample.identity, 0, 2);
        // The address must be longer than the 6-character buffer below, or nothing would be cut.
        ASSERT_GT(address.size(), 6u);
        // The buffer size includes the terminating null: 6 leaves room for five characters, and 1
        // for none, which gives the empty string.
        EXPECT_EQ(CellShown(List(), 0, 2, 6), address.substr(0, 5));
        EXPECT_EQ(CellShown(List(), 0, 2, 1), L"");

        // Two requests that must not be answered with text: column 3, one past the last column 2,
        // and column 0 asked for its image instead of its text. The notification is built by hand
        // and sent straight to the dialog, and the buffer has to keep its old content.
        for (const auto& [mask, column] : {std::pair{UINT{LVIF_TEXT}, 3}, std::pair{UINT{LVIF_IMAGE}, 0}}) {
            wchar_t buffer[16] = L"untouched";
            NMLVDISPINFOW info{};
            info.hdr = {List(), IDC_RESULT_LIST, static_cast<UINT>(LVN_GETDISPINFOW)};
            info.item.mask = mask;
            info.item.iSubItem = column;
            info.item.pszText = buffer;
            info.item.cchTextMax = 16;
            EXPECT_EQ(SendMessageW(*dialog, WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&info)), 0);
            EXPECT_EQ(std::wstring(buffer), L"untouched") << "column " << column;
        }
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// Escape, Exit and the close box all end the dialog with Cancel.
TEST(DirectoryDialogEnds, ByEscapeExitAndTheCloseBox)
{
    enum class Way { escape, exitButton, closeBox };
    for (Way way : {Way::escape, Way::exitButton, Way::closeBox}) {
        CurrentFolder here(SampleFolder::Get().folder);
        auto dialog = std::make_unique<CDirectoryDlg>();
        AfxGetApp()->mainWnd = dialog.get();
        TestDriver driver;
        driver.Then([&] { return dialog->GetSafeHwnd() && GetForegroundWindow() == dialog->GetSafeHwnd(); })
            .ThenDo([&] {
                switch (way) {
                case Way::escape: PressKey(VK_ESCAPE); break;
                case Way::exitButton: ClickOn(GetDlgItem(*dialog, IDCANCEL)); break;
                // Posted, not sent, so the step returns before the dialog starts to close.
                case Way::closeBox: dialog->PostMessage(WM_SYSCOMMAND, SC_CLOSE); break;
                }
            });
        driver.Start();
        EXPECT_EQ(dialog->DoModal(), IDCANCEL) << static_cast<int>(way);
        EXPECT_TRUE(driver.Finished());
        // Set to this dialog above and expected to be null once it has ended. It is read before
        // the object is freed at the end of the pass, when a pointer left behind would dangle.
        EXPECT_EQ(AfxGetApp()->mainWnd, nullptr);
    }
}

// A data file that cannot be opened: its box, with the program's name as
// caption; after OK the dialog ends.
TEST(DirectoryDialogFiles, AMissingFileIsReportedAndTheDialogEnds)
{
    struct Case {
        bool withRecords;
        const wchar_t* text;
    };
    // The first case has neither file and must name test.TTT; the second has the records but no
    // streets and must name UUUU.str. Together they fix the order in which missing files are
    // noticed.
    for (const Case& c : {Case{false, L"ERROR: проблемы с файлом test.TTT"},
                          Case{true, L"ERROR: проблемы с файлом UUUU.str"}}) {
        TempFolder folder("missing");
        if (c.withRecords)
            std::filesystem::copy_file(SampleFolder::Get().folder / "test.TTT", folder.path() / "test.TTT");
        CurrentFolder here(folder.path());
        auto dialog = std::make_unique<CDirectoryDlg>();
        AfxGetApp()->mainWnd = dialog.get();
        MessageBoxSeen box;
        // Starts at -1, so the check for 0 fails if the step never ran.
        LRESULT streetItems = -1;
        TestDriver driver;
        driver.Then([&] {
            box = FindMessageBox();
            if (!box.window)
                return false;
            // Counted while the message box is still up, because the dialog ends after OK and its
            // controls go with it.
            streetItems = SendMessageW(GetDlgItem(*dialog, IDC_STREET_BOX), CB_GETCOUNT, 0, 0);
            PressMessageBoxOk(box.window);
            return true;
        });
        driver.Start();
        EXPECT_EQ(dialog->DoModal(), IDCANCEL) << c.text;
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, L"ui_test");
        EXPECT_FALSE(box.stopIcon);
        EXPECT_EQ(streetItems, 0) << "the boxes are not filled after a failed load";
    }
}

// A file cut short, or empty: the framework's stop box names the file; the
// window stays open and usable: every box at "*", Reset as always, the
// streets read from the sound street file, and a row for each record read
// whole, no more.
TEST(DirectoryDialogFiles, ADamagedRecordFileShowsTheErrorAndLeavesAWorkingWindow)
{
    const SampleFolder& sample = SampleFolder::Get();
    std::string bytes;
    {
        std::ifstream in(sample.folder / "test.TTT", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Three kinds of damage: half of the file, an empty file, and a file short of its last byte,
    // where the loss touches the very end.
    for (const std::size_t cut : {bytes.size() / 2, std::size_t{0}, bytes.size() - 1}) {
        SCOPED_TRACE("test.TTT cut at " + std::to_string(cut));
        Directory core;  // what the core reads of the same bytes
        // The loader may throw on cut data, and that is accepted here: what matters is the number
        // of records it had stored by then, which becomes the row count expected of the dialog.
        try {
            LoadDirectoryBytes(std::string_view(bytes).substr(0, cut), "", core);
        } catch (const std::exception&) {
        }
        const auto whole = static_cast<int>(core.records.loadedCount());
        TempFolder folder("truncated");
        std::filesystem::copy_file(sample.folder / "UUUU.str", folder.path() / "UUUU.str");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the dialog opens it.
        std::ofstream(folder.path() / "test.TTT", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(cut));
        // Declared after the folder and so destroyed before it; Windows does not remove a
        // directory that is still a process's current one.
        CurrentFolder here(folder.path());
        auto dialog = std::make_unique<CDirectoryDlg>();
        AfxGetApp()->mainWnd = dialog.get();
        MessageBoxSeen box;
        TestDriver driver;
        driver
            .Then([&] {
                box = FindMessageBox();
                if (!box.window)
                    return false;
                PressMessageBoxOk(box.window);
                return true;
            })
            .Then([&] { return IsWindowVisible(*dialog) && !FindMessageBox().window; })
            .ThenDo([&] {
                HWND list = GetDlgItem(*dialog, IDC_RESULT_LIST);
                EXPECT_EQ(RowCount(list), whole);
                for (int id : kBoxes)
                    EXPECT_EQ(TextOf(GetDlgItem(*dialog, id)), L"*") << "box " << id;
                EXPECT_EQ(SendMessageW(GetDlgItem(*dialog, IDC_STREET_BOX), CB_GETCOUNT, 0, 0), 92);
                EXPECT_EQ(ComboItems(GetDlgItem(*dialog, IDC_BUILDING_BOX)).size(), 10u);
                // With no record read there is no row to look at, and whole - 1 would ask for row
                // -1. Otherwise the rows must equal those of the undamaged sample, up to the last
                // one read whole.
                if (whole > 0) {
                    EXPECT_EQ(CellShown(list, 0, 0), sample.Cell(sample.identity, 0, 0));
                    EXPECT_EQ(CellShown(list, 0, 2), sample.Cell(sample.identity, 0, 2)) << "with its street";
                    EXPECT_EQ(CellShown(list, whole - 1, 2), sample.Cell(sample.identity, whole - 1, 2));
                }
                for (int id : kBoxes)
                    SetWindowTextW(GetDlgItem(*dialog, id), L"12");
                ClickOn(GetDlgItem(*dialog, IDC_RESET));
            })
            .Then([&] { return TextOf(GetDlgItem(*dialog, IDC_APARTMENT_BOX)) == L"*"; })
            .ThenDo([&] {
                for (int id : kBoxes)
                    EXPECT_EQ(TextOf(GetDlgItem(*dialog, id)), L"*") << "box " << id;
                PressKey(VK_ESCAPE);
            });
        driver.Start();
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.Finished());
        // The stop icon sets this report apart from the one for a missing file, which must come
        // without it. The details were copied into box before OK was pressed, so they can be read
        // after the window is gone.
        EXPECT_TRUE(box.stopIcon);
        EXPECT_NE(box.text.find(L"test.TTT"), std::wstring::npos) << std::string(box.text.begin(), box.text.end());
    }
}

}  // namespace
