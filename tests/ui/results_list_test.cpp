// The results list as its users meet it: copy, select all, the right-click
// menu, sorting by a heading, the empty list's text, the search options on
// the system menu, export, and search as you type.
#include "tests/ui/DirectoryWindow.h"

#include "ui/Cp1251Text.h"
#include "ui/ResultsCommands.h"
#include "ui/ResultsExport.h"

#include "directory/RecordSearch.h"
#include "directory/ResultsCsv.h"
#include "directory/SortKeys.h"

#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Gives a screen point inside a row's label, ready for the click helpers. The row has to be
// scrolled into view: for one above or below the visible part the point falls outside the list,
// and a click there hits something else.
POINT RowPoint(HWND list, int row)
{
    RECT rect{};
    // LVM_GETITEMRECT reads rect.left as the code for the part wanted before it overwrites the
    // rectangle, so this has to be set before the message is sent.
    rect.left = LVIR_LABEL;
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    // Ten pixels in from the label's left edge and halfway down the row: a label at left 4, top
    // 40, bottom 58 gives (14, 49).
    POINT at{rect.left + 10, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(list, &at);
    return at;
}

HWND Header(HWND list)
{
    return reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
}

// A heading's rectangle comes in the header's own client coordinates, so the header, not the list,
// is the window that converts it to the screen.
POINT HeadingPoint(HWND list, int column)
{
    RECT rect{};
    ::SendMessageW(Header(list), HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
    POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(Header(list), &at);
    return at;
}

// Returns HDF_SORTUP, HDF_SORTDOWN or 0, so callers can compare it with one flag, or with 0 for a
// heading without an arrow.
int SortArrow(HWND list, int column)
{
    HDITEMW item{};
    // The mask names the fields the header should fill in; without HDI_FORMAT, fmt would stay zero
    // and no arrow would be seen.
    item.mask = HDI_FORMAT;
    ::SendMessageW(Header(list), HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

std::wstring BoxText(HWND box)
{
    // The extra character is room for the terminating null that GetWindowTextW writes; an empty
    // box still gets a buffer of one.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(box)) + 1, L'\0');
    // Cut to the number of characters really copied, because the length asked for beforehand may
    // be larger than the text and the null must not stay in the string.
    text.resize(static_cast<std::size_t>(::GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Reads the clipboard's Unicode text, or an empty string when it holds none. Tests also call it
// from waiting conditions, so it opens and closes the clipboard on each call.
std::wstring ClipboardText()
{
    std::wstring text;
    // Only one window can have the clipboard open at a time. The marker text makes a failed
    // comparison show that opening was the trouble, not the copying.
    if (!::OpenClipboard(nullptr))
        return L"(clipboard not opened)";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        // The text is copied into the string while the memory is locked. The handle belongs to the
        // clipboard, so it is unlocked but not freed.
        text = static_cast<const wchar_t*>(::GlobalLock(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

void PutOnClipboard(const wchar_t* text)
{
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    // CF_UNICODETEXT has to end in a null, so that is counted too: "before" takes (6 + 1) * 2 = 14
    // bytes.
    const std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    // The clipboard takes movable memory only. Once SetClipboardData succeeds the system owns the
    // block, which is why nothing here frees it.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(::GlobalLock(memory), text, bytes);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

// The text by position rather than by command, so that separators can be read as well: they come
// back as an empty string. A shortcut stays in the text after its tab.
std::wstring MenuText(HMENU menu, int position)
{
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

bool Checked(HMENU menu, UINT id)
{
    return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// Opened as binary so that line ends reach the comparison unchanged. A file that cannot be opened
// gives an empty string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The list's client area as it stands on the screen, row by row.
std::vector<COLORREF> Pixels(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    // Pixels are stored line by line from the top, so (x, y) is found at y * width + x; the test
    // that compares two of these pictures relies on that order.
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(window);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    return pixels;
}

// A subclass procedure for the dialog, which as the list's parent receives its custom-draw
// notifications. It answers them itself, so the dialog's own drawing is skipped and the list
// paints only its standard look.
LRESULT CALLBACK SwallowCustomDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // NM_CUSTOMDRAW is a negative constant while the code field is unsigned, hence the cast before
    // comparing.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(NM_CUSTOMDRAW))
        return CDRF_DODEFAULT;
    return DefSubclassProc(window, message, wParam, lParam);
}

// The fixture for the tests below. Expected rows and cell texts come from the sample, which the
// tests search on their own, and are compared with what the dialog shows.
class ResultsListTest : public DirectoryWindowTest {
protected:
    // What Ctrl+C should give for these rows of these results.
    std::wstring Lines(const ResultList& results, const std::vector<int>& rows, bool phoneOnly = false) const
    {
        std::wstring text;
        for (int row : rows) {
            // The break goes between rows, not after the last one: rows {2, 3} give two lines and
            // a single "\r\n".
            if (!text.empty())
                text += L"\r\n";
            if (phoneOnly) {
                text += sample.Cell(results, row, 1);
                continue;
            }
            text += sample.Cell(results, row, 0) + L"\t" + sample.Cell(results, row, 1) + L"\t" +
                    sample.Cell(results, row, 2);
        }
        return text;
    }
    // Checks the count and then the names of at most the first five rows. A failed ASSERT here
    // leaves only this helper, and the calling step goes on.
    void ExpectRows(const ResultList& expected) const
    {
        ASSERT_EQ(RowCount(List()), expected.count);
        for (int row = 0; row < std::min<int>(expected.count, 5); ++row)
            EXPECT_EQ(CellShown(List(), row, 0), sample.Cell(expected, row, 0)) << "row " << row;
    }
    // The record numbers behind the rows, in the order they stand now. The list control says how
    // many entries are in use and the directory's results say which they are.
    std::vector<std::uint16_t> Shown() const
    {
        std::vector<std::uint16_t> entries;
        for (int row = 0; row < RowCount(List()); ++row)
            entries.push_back(dialog->directory().results.entries[static_cast<std::size_t>(row)]);
        return entries;
    }
};

// Rows chosen with a click and a Shift click, then Ctrl+C: name, phone and
// address of each, tab-separated, one line per row; the menu's phone copy.
TEST_F(ResultsListTest, CtrlCCopiesTheSelectedRowsAndTheMenuCopiesTheirPhones)
{
    // These calls only queue steps; they run while Run() has the dialog open. ThenDo acts once and
    // Then is asked again until it returns true. The lambdas hold references to locals, so Run()
    // has to be called before the test function returns.
    WhenShown()
        .ThenDo([&] {
            // A known text goes in first, so that the later wait can tell the copied rows from
            // whatever the clipboard held before.
            PutOnClipboard(L"before");
            ClickAt(RowPoint(List(), 2));
        })
        .Then([&] { return ::SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0) == 1; })
        .ThenDo([&] {
            // Shift extends the selection from the row clicked first: rows 2 to 5, both included,
            // make the four waited for next.
            ShiftClickAt(RowPoint(List(), 5));
        })
        .Then([&] { return ::SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0) == 4; })
        .ThenDo([&] { PressKeyChord(VK_CONTROL, 'C'); })
        .Then([&] { return ClipboardText() != L"before"; })
        .ThenDo([&] {
            EXPECT_EQ(ClipboardText(), Lines(sample.identity, {2, 3, 4, 5}));
            // The selection is still the same four rows. The clipboard is read without waiting, so
            // the command has to have filled it by the time Command returns.
            Command(IDM_COPY_PHONES);
            EXPECT_EQ(ClipboardText(), Lines(sample.identity, {2, 3, 4, 5}, true));
            PressKey(VK_ESCAPE);
        });
    // The Escape in the last step closes the dialog, which ends Run() with IDCANCEL.
    EXPECT_EQ(Run(), IDCANCEL);
}

// Ctrl+A in the list selects every row; the menu's items by their commands.
TEST_F(ResultsListTest, CtrlAAndTheMenuCommandsSelectAndCopyEveryRow)
{
    WhenShown()
        .ThenDo([&] {
            // The click moves the focus to the list, and the next step waits for it; otherwise
            // Ctrl+A would go to whichever control had the focus.
            ClickAt(RowPoint(List(), 0));
        })
        .Then([&] { return ::GetFocus() == List(); })
        .ThenDo([&] { PressKeyChord(VK_CONTROL, 'A'); })
        .Then([&] { return ::SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0) == 27135; })
        .ThenDo([&] {
            // After a search, the menu selects the hits and copies them in the list's order.
            Enter(IDC_STREET_BOX, Cp1251ToWide(sample.streets.names[5]));
            Search();
            // The same search is made directly on the sample, which gives the expected hits and
            // their order.
            SearchCriteria criteria;
            criteria.streetText = sample.streets.names[5];
            const ResultList hits = sample.Search(criteria);
            // With a single hit, neither the order of the lines nor selecting more than the
            // focused row would be tested.
            ASSERT_GT(hits.count, 1);
            // All 27135 rows were selected before the search, so zero shows that the selection
            // does not carry over to the new rows.
            EXPECT_EQ(::SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0), 0);
            Command(IDM_SELECT_ALL);
            EXPECT_EQ(::SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0), hits.count);
            Command(IDM_COPY_ROWS);
            std::vector<int> rows;
            for (int row = 0; row < hits.count; ++row)
                rows.push_back(row);
            // Compared inside EXPECT_TRUE so that a failure prints the short message and not both
            // long texts.
            EXPECT_TRUE(ClipboardText() == Lines(hits, rows)) << "the hits' lines, in the list's order";
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A right click on the list opens its menu: the four commands, then the options.
TEST_F(ResultsListTest, ARightClickOpensTheListsMenu)
{
    std::vector<std::wstring> items;
    WhenShown()
        .ThenDo([&] { RightClickAt(RowPoint(List(), 1)); })
        .Then([&] {
            // #32768 is the system's window class for popup menus; the menu is found by it because
            // it is a window apart from the dialog.
            HWND popup = ::FindWindowW(L"#32768", nullptr);
            if (!popup || !::IsWindowVisible(popup))
                return false;
            // The popup window hands over the menu it displays, so the items are read from what is
            // really on the screen.
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
            // Reached only once, since the condition returns true after this loop; earlier polls
            // leave before it, and no item is added twice.
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
                items.push_back(MenuText(menu, i));
            // This Escape closes the menu alone. The next step waits until the popup is gone, so
            // that the last Escape reaches the dialog.
            PressKey(VK_ESCAPE);
            return true;
        })
        .Then([&] { HWND popup = ::FindWindowW(L"#32768", nullptr); return !popup || !::IsWindowVisible(popup); })
        .ThenDo([&] {
            // The empty string is the separator between the four commands and the four options.
            EXPECT_EQ(items, (std::vector<std::wstring>{L"Копировать\tCtrl+C", L"Копировать телефон",
                                                         L"Выделить всё\tCtrl+A", L"Сохранить результаты…", L"",
                                                         L"Нечёткий поиск", L"Без учёта регистра", L"Ё = Е",
                                                         L"Искать при вводе"}));
            EXPECT_EQ(::SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0), 1) << "the row clicked is selected";
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// Heading clicks sort the rows one way, then the other, with the arrow; a
// search shows file order again and clears it.
TEST_F(ResultsListTest, AHeadingClickSortsBothWaysWithTheArrowAndASearchRestoresFileOrder)
{
    SortKeys keys;
    keys.make({sample.identity, sample.streets, sample.records});
    // The record numbers in file order: the starting point for each expected sort and the order
    // the final search should bring back.
    std::vector<std::uint16_t> all(sample.identity.entries.begin(), sample.identity.entries.end());
    struct Step {
        int column;
        bool ascending;
    };
    // A second click on the same heading reverses it, and a click on another starts ascending
    // again: column 0 follows a descending column 1 and still goes up.
    const Step steps[] = {{1, true}, {1, false}, {0, true}, {2, true}, {2, false}};
    std::size_t next = 0;
    WhenShown();
    for (const Step& step : steps) {
        // The step is captured by value so that each queued lambda keeps its own column and
        // direction after the loop has moved on.
        driver.ThenDo([&, step] { ClickAt(HeadingPoint(List(), step.column)); })
            .Then([&, step] {
                return SortArrow(List(), step.column) == (step.ascending ? HDF_SORTUP : HDF_SORTDOWN);
            })
            .ThenDo([&, step] {
                // Sorted afresh from file order, not from the order the click before left.
                std::vector<std::uint16_t> expected = all;
                keys.sort(expected, step.column, step.ascending);
                EXPECT_TRUE(Shown() == expected) << "column " << step.column;
                for (int other = 0; other < 3; ++other) {
                    if (other != step.column) {
                        EXPECT_EQ(SortArrow(List(), other), 0);
                    }
                }
                // Only the entries are filled in, which is enough to look up the text of row 0;
                // the count stays zero. The check after it shows that the displayed text follows
                // the new order, not just the record numbers.
                ResultList sorted{};
                std::copy(expected.begin(), expected.end(), sorted.entries.begin());
                EXPECT_EQ(CellShown(List(), 0, step.column), sample.Cell(sorted, 0, step.column));
                ++next;
            });
    }
    driver.ThenDo([&] {
        // Each finished step adds one, so this proves that all five ran before the order is
        // checked after a search.
        ASSERT_EQ(next, std::size(steps));
        Search();
        EXPECT_TRUE(Shown() == all) << "file order after a search";
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(SortArrow(List(), column), 0);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The empty list after a search that finds nothing shows the words,
// centred: the list's pixels hold them where the list's font puts them.
TEST_F(ResultsListTest, ASearchThatFindsNothingShowsTheWordsCentredInTheList)
{
    WhenShown()
        .ThenDo([&] {
            Enter(IDC_NAME_BOX, L"Нет такого имени");
            Search();
            ASSERT_EQ(RowCount(List()), 0);
            ::UpdateWindow(*dialog);

            RECT client{};
            ::GetClientRect(List(), &client);
            RECT header{};
            ::GetWindowRect(Header(List()), &header);
            // The header covers the top of the list's client area, so the words are centred in
            // what lies below it: with a header of 24 and a client height of 300 the middle is
            // 162, not 150.
            const int top = header.bottom - header.top;
            // The list painted with its words, and painted again with the
            // dialog deaf to its custom-draw requests: the difference is the words.
            const std::vector<COLORREF> withWords = Pixels(List());
            ::SetWindowSubclass(*dialog, &SwallowCustomDraw, 3, 0);
            ::RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            const std::vector<COLORREF> without = Pixels(List());
            ::RemoveWindowSubclass(*dialog, &SwallowCustomDraw, 3);
            ::RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(Pixels(List()) == withWords) << "the words come back";
            // The box around the differing pixels starts inside out, so that the first difference
            // sets all four sides. If there is none, right stays at -1, which the assertion below
            // catches.
            int left = client.right, right = -1, upper = client.bottom, lower = -1;
            for (int y = 0; y < client.bottom; ++y)
                for (int x = 0; x < client.right; ++x) {
                    // The same order in which Pixels stores them: at a width of 400, x = 5 and y =
                    // 2 give 805.
                    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(client.right) +
                                          static_cast<std::size_t>(x);
                    if (withWords[i] != without[i]) {
                        left = std::min(left, x), right = std::max(right, x);
                        upper = std::min(upper, y), lower = std::max(lower, y);
                    }
                }
            // The words' own size in the list's font.
            HDC listDc = ::GetDC(List());
            // A window's DC starts with the system font, so the list's own font has to be selected
            // before measuring. The old one is put back before the DC is released.
            HGDIOBJ old = ::SelectObject(listDc, reinterpret_cast<HGDIOBJ>(::SendMessageW(List(), WM_GETFONT, 0, 0)));
            SIZE words{};
            ::GetTextExtentPoint32W(listDc, L"Ничего не найдено", 17, &words);
            ::SelectObject(listDc, old);
            ::ReleaseDC(List(), listDc);

            ASSERT_GE(right, 0) << "nothing drawn in the empty list";
            // Both edges are inclusive, hence the 1: columns 100 to 199 are 100 wide. A few pixels
            // are allowed because the measured width includes blank space at the sides of the
            // letters.
            EXPECT_NEAR(right - left + 1, words.cx, 3);
            EXPECT_NEAR((left + right) / 2.0, client.right / 2.0, 3);
            // The tolerance is a whole line height, since the coloured pixels need not lie evenly
            // within the height of the font.
            EXPECT_NEAR((upper + lower) / 2.0, (top + client.bottom) / 2.0, words.cy);
            EXPECT_LE(lower - upper + 1, words.cy);

            // A search with hits shows rows again and no words.
            Enter(IDC_NAME_BOX, L"*");
            Search();
            EXPECT_EQ(RowCount(List()), 27135);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The options stand on the system menu before its last two items, start
// off, and each changes what the next search finds, not the rows before it.
TEST_F(ResultsListTest, EachOptionChangesTheNextSearchAndNotTheRowsBeforeIt)
{
    const std::string name(sample.records.text(TextField::name, 321));
    std::wstring lower = Cp1251ToWide(name);
    // CharLowerW converts a single character when it is passed in place of the pointer with the
    // upper bits zero, and returns the result the same way.
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(::CharLowerW(reinterpret_cast<LPWSTR>(c))));
    // Holds the last street whose name contains the letter; the test needs at least one, which the
    // assertion after the loop makes sure of.
    std::string yoStreet;
    for (const std::string& street : sample.streets.names)
        if (street.find('\xB8') != std::string::npos)  // ё
            yoStreet = street;
    ASSERT_FALSE(yoStreet.empty());
    // The same street spelt with е. Each letter is one byte in this code page, so the replacement
    // leaves the length alone.
    std::string yeStreet = yoStreet;
    std::replace(yeStreet.begin(), yeStreet.end(), '\xB8', '\xE5');  // ё -> е

    struct Case {
        UINT command;
        bool systemMenu;  // chosen there, or else in the list's menu
        int box;
        std::wstring text;
        SearchCriteria criteria;
    };
    SearchCriteria byName;
    byName.nameText = *WideToCp1251(lower);
    SearchCriteria byStreet;
    byStreet.streetText = yeStreet;
    // One case goes through the system menu and the other through a plain command, so both ways of
    // choosing an option are covered.
    std::vector<Case> cases{{IDM_IGNORE_CASE, true, IDC_NAME_BOX, lower, byName},
                            {IDM_YO_AS_YE, false, IDC_STREET_BOX, Cp1251ToWide(yeStreet), byStreet}};

    WhenShown().ThenDo([&] {
        HMENU systemMenu = ::GetSystemMenu(*dialog, FALSE);
        const int count = ::GetMenuItemCount(systemMenu);
        // The checks below count back from the end, as far as count - 5. In a menu of 12 items the
        // options are at 7, 8 and 9, the separator at 10 and the last item at 11.
        ASSERT_GE(count, 6);
        EXPECT_EQ(::GetMenuItemID(systemMenu, count - 1), 0x0010u) << "the About item stays last";
        EXPECT_EQ(::GetMenuState(systemMenu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR,
                  UINT{MF_SEPARATOR});
        EXPECT_EQ(::GetMenuItemID(systemMenu, count - 5), UINT{IDM_IGNORE_CASE});
        EXPECT_EQ(MenuText(systemMenu, count - 5), L"Без учёта регистра");
        EXPECT_EQ(::GetMenuItemID(systemMenu, count - 4), UINT{IDM_YO_AS_YE});
        EXPECT_EQ(MenuText(systemMenu, count - 4), L"Ё = Е");
        EXPECT_EQ(::GetMenuItemID(systemMenu, count - 3), UINT{IDM_SEARCH_AS_YOU_TYPE});
        EXPECT_EQ(MenuText(systemMenu, count - 3), L"Искать при вводе");

        // The cases share one dialog, so each has to leave its option off and its box at "*" for
        // the next.
        for (Case& c : cases) {
            EXPECT_FALSE(Checked(systemMenu, c.command)) << "off at start";
            Enter(c.box, c.text);
            Search();
            const ResultList plain = sample.Search(c.criteria);
            const int before = RowCount(List());
            EXPECT_EQ(before, plain.count);
            if (c.systemMenu)
                ::SendMessageW(*dialog, WM_SYSCOMMAND, c.command, 0);
            else
                Command(c.command);
            // The mark is read from the system menu even when the option was chosen by a plain
            // command.
            EXPECT_TRUE(Checked(systemMenu, c.command));
            EXPECT_EQ(RowCount(List()), before) << "choosing an option does not search";
            Search();
            // Only the flag of the option under test is set, so the expected hits show the effect
            // of that option alone.
            SearchCriteria folded = c.criteria;
            folded.ignoreCase = c.command == IDM_IGNORE_CASE;
            folded.yoAsYe = c.command == IDM_YO_AS_YE;
            const ResultList hits = sample.Search(folded);
            // The option has to find strictly more; with equal counts the row checks could not
            // tell whether it had any effect.
            EXPECT_GT(hits.count, plain.count);
            EXPECT_EQ(RowCount(List()), hits.count);
            EXPECT_EQ(CellShown(List(), 0, 0), sample.Cell(hits, 0, 0));
            // Off again: the defined search.
            ::SendMessageW(*dialog, WM_SYSCOMMAND, c.command, 0);
            EXPECT_FALSE(Checked(systemMenu, c.command));
            Search();
            EXPECT_EQ(RowCount(List()), plain.count);
            // A criterion left in this box would also narrow the next case's search, which uses
            // the other box.
            Enter(c.box, L"*");
        }
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A failing save runs from a message of its own, so that the driver can
// press its box's OK from inside the box's loop.
struct PendingSave {
    CDirectoryDlg* dialog;
    std::wstring path;
    std::vector<std::uint16_t> entries;
    // SaveResults gives TRUE or FALSE, so -1 marks a save that has not returned yet, and the test
    // waits for it to change.
    BOOL result = -1;
};

LRESULT CALLBACK SaveOnRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message != WM_APP)
        return DefSubclassProc(window, message, wParam, lParam);
    // The reference data is the address given to SetWindowSubclass, so the PendingSave has to
    // outlive the subclass; the test removes it before the local goes away.
    auto& save = *reinterpret_cast<PendingSave*>(data);
    // For a failing save this call does not return until the message box is closed. The result is
    // therefore set only after the driver has pressed OK.
    save.result = SaveResults(save.path, save.dialog->directory(), save.entries);
    return 0;
}

// The writer: the rows in the list's order as CSV; a file that cannot be
// written gets a box naming it and the reason, and nothing is left behind.
TEST_F(ResultsListTest, TheExportWritesTheListsRowsAndReportsAFileThatCannotBeWritten)
{
    TempFolder folder("export");
    const std::filesystem::path good = folder.path() / "hits.csv";
    const std::filesystem::path blocked = folder.path() / "taken";
    std::filesystem::create_directory(blocked);  // a folder stands under that name
    // The entries are still empty here; they are filled in after the heading click, so that the
    // save gets the sorted order.
    PendingSave save{dialog.get(), blocked.wstring(), {}};
    MessageBoxSeen box;
    WhenShown()
        .ThenDo([&] { ClickAt(HeadingPoint(List(), 0)); })
        .Then([&] { return SortArrow(List(), 0) == HDF_SORTUP; })
        .ThenDo([&] {
            save.entries = Shown();
            ASSERT_EQ(save.entries.size(), 27135u);
            // The save that should succeed is called directly, since no box is expected to hold it
            // up.
            EXPECT_TRUE(SaveResults(good.wstring(), dialog->directory(), save.entries));
            EXPECT_TRUE(FileBytes(good) == ResultsCsv({sample.identity, sample.streets, sample.records}, save.entries));
            ::SetWindowSubclass(*dialog, &SaveOnRequest, 7, reinterpret_cast<DWORD_PTR>(&save));
            ::PostMessageW(*dialog, WM_APP, 0, 0);
        })
        .Then([&] {
            // The box is kept in a local declared outside the steps, because its text and icon are
            // checked after the window has closed.
            box = FindMessageBox();
            if (!box.window)
                return false;
            PressMessageBoxOk(box.window);
            return true;
        })
        .Then([&] { return save.result != -1; })
        .ThenDo([&] {
            ::RemoveWindowSubclass(*dialog, &SaveOnRequest, 7);
            EXPECT_FALSE(save.result);
            // The message has to name the full path inside the Russian quotation marks.
            EXPECT_NE(box.text.find(L"«" + blocked.wstring() + L"»"), std::wstring::npos);
            EXPECT_GT(box.text.size(), blocked.wstring().size() + 30) << "the system's reason follows";
            EXPECT_TRUE(box.stopIcon);
            EXPECT_TRUE(std::filesystem::is_directory(blocked));
            // Counts whatever is in the folder besides the good file and the blocking folder; each
            // comparison adds 0 or 1.
            std::size_t others = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                others += entry.path() != good && entry.path() != blocked;
            EXPECT_EQ(others, 0u) << "no part file left beside them";
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// «Сохранить результаты…» through the standard save dialog, driven by keys.
TEST_F(ResultsListTest, SaveResultsAsksForAFileWithTheSaveDialog)
{
    TempFolder folder("save-dialog");
    const std::filesystem::path target = folder.path() / "found.csv";
    std::vector<std::uint16_t> shown;
    WhenShown()
        .ThenDo([&] {
            Enter(IDC_STREET_BOX, Cp1251ToWide(sample.streets.names[2]));
            Search();
            // Taken before the save dialog opens, as the rows the file should hold.
            shown = Shown();
            ASSERT_GT(shown.size(), 0u);
            ::PostMessageW(*dialog, WM_COMMAND, IDM_SAVE_RESULTS, 0);
        })
        .Then([&] {
            // The command was posted, not sent: the save dialog runs its own message loop, and a
            // sent command would keep the step before from ending until the dialog closed.
            const MessageBoxSeen seen = FindMessageBox();
            // Typed keys go to the foreground window, so being found is not enough; the dialog
            // also has to be in front.
            if (!seen.window || ::GetForegroundWindow() != seen.window)
                return false;
            // The file types offered: CSV, and every file.
            HWND types = ::GetDlgItem(seen.window, 0x470);  // cmb1, the dialog's file-type box
            std::vector<std::wstring> offered;
            for (int i = 0; i < static_cast<int>(::SendMessageW(types, CB_GETCOUNT, 0, 0)); ++i) {
                wchar_t item[64] = {};
                ::SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                offered.push_back(item);
            }
            EXPECT_EQ(offered, (std::vector<std::wstring>{L"CSV (*.csv)", L"Все файлы (*.*)"}));
            // Selects the name already in the file box, so that the typed path replaces it instead
            // of being added to it.
            PressKeyChord(VK_CONTROL, 'A');
            TypeText(target.wstring());
            return true;
        })
        .ThenDo([&] { PressKey(VK_RETURN); })
        .Then([&] { return std::filesystem::exists(target) && !FindMessageBox().window; })
        .ThenDo([&] {
            // Compared byte for byte with the CSV of the rows noted earlier, which shows that only
            // the hits were saved and in their order.
            EXPECT_TRUE(FileBytes(target) == ResultsCsv({sample.identity, sample.streets, sample.records}, shown));
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// With «Искать при вводе» on, typing searches once the typing stops; off,
// typing alone never searches.
TEST_F(ResultsListTest, SearchAsYouTypeSearchesAfterAPauseInTyping)
{
    const std::string street = sample.streets.names[9];
    SearchCriteria criteria;
    criteria.streetText = street;
    const ResultList hits = sample.Search(criteria);
    // The tick count from which both waits are measured; the steps share it by reference.
    DWORD typed = 0;
    // The pause is counted from when the box holds every key typed, not from
    // when the keys were sent: on a busy machine they may come much later.
    const auto boxHoldsStreet = [&] {
        if (BoxText(Item(IDC_STREET_BOX)) != Cp1251ToWide(street))
            return false;
        // Set when the box is first seen to hold the whole street. The wait after it measures from
        // here, and the unsigned subtraction stays right even if the tick count wraps round to
        // zero.
        typed = ::GetTickCount();
        return true;
    };
    WhenShown()
        .ThenDo([&] { Type(IDC_STREET_BOX, Cp1251ToWide(street)); })
        .Then(boxHoldsStreet)
        .Then([&] { return ::GetTickCount() - typed > 400; })
        .ThenDo([&] {
            // More than 400 ms have passed with the full text in the box, and the list still holds
            // every record.
            EXPECT_EQ(RowCount(List()), 27135) << "typing alone does not search while the option is off";
            ::SendMessageW(*dialog, WM_SYSCOMMAND, IDM_SEARCH_AS_YOU_TYPE, 0);
            EXPECT_TRUE(Checked(::GetSystemMenu(*dialog, FALSE), IDM_SEARCH_AS_YOU_TYPE));
            Type(IDC_STREET_BOX, Cp1251ToWide(street));
            // Taken once Type has returned, so the time spent in sending the keys does not count
            // towards the 100 ms checked below.
            typed = ::GetTickCount();
        })
        .Then([&] { return RowCount(List()) == hits.count; })
        .ThenDo([&] {
            EXPECT_GE(::GetTickCount() - typed, 100u) << "after the pause, not at each key";
            ExpectRows(hits);
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
