// Typing into the criteria boxes as a user does: a click, a mnemonic or a
// return from the About box into a box holding the wildcard, then the text;
// and names longer than a box is wide.
#include "tests/ui/DirectoryWindow.h"

#include "ui/Cp1251Text.h"

#include "directory/RecordSearch.h"

#include <utility>

namespace {

constexpr int kBoxes[] = {IDC_PHONE_BOX, IDC_NAME_BOX, IDC_STREET_BOX, IDC_HOUSE_BOX, IDC_BUILDING_BOX, IDC_APARTMENT_BOX};

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool FocusIn(HWND box)
{
    const HWND focus = ::GetFocus();
    return focus && (focus == box || ::GetParent(focus) == box);
}

// The edit's selection as (start, end).
std::pair<int, int> EditSelection(HWND box)
{
    DWORD start = 0, end = 0;
    ::SendMessageW(box, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

// The box's edit, where a click lands: its middle.
POINT EditMiddle(HWND box)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ::GetComboBoxInfo(box, &info);
    RECT rect{};
    ::GetWindowRect(info.hwndItem, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

HWND FindAboutBox()
{
    HWND found = ::FindWindowW(L"#32770", L"About Kesto");
    return found && ::IsWindowVisible(found) ? found : nullptr;
}

class CriteriaTypingTest : public DirectoryWindowTest {};

// Each box in turn: a click into it, then typing; the text replaces the "*".
TEST_F(CriteriaTypingTest, AClickIntoABoxHoldingTheWildcardLetsTheTypedTextReplaceIt)
{
    WhenShown();
    for (int id : kBoxes) {
        driver.ThenDo([this, id] { ClickAt(EditMiddle(Item(id))); })
            .Then([this, id] { return FocusIn(Item(id)) && EditSelection(Item(id)) == std::pair{0, 1}; })
            .ThenDo([] { TypeText(L"12"); })
            .Then([this, id] { return TextOf(Item(id)) != L"*" && TextOf(Item(id)).size() >= 2; })
            .ThenDo([this, id] { EXPECT_EQ(TextOf(Item(id)), L"12") << "box " << id; });
    }
    driver.ThenDo([] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A click into a box that holds a text of the user's own places the caret
// there as usual: nothing is selected for them.
TEST_F(CriteriaTypingTest, AClickIntoABoxHoldingOtherTextLeavesTheCaretWhereItLands)
{
    WhenShown()
        .ThenDo([this] {
            Enter(IDC_NAME_BOX, L"Петров");
            ClickAt(EditMiddle(Item(IDC_PHONE_BOX)));
        })
        .Then([this] { return FocusIn(Item(IDC_PHONE_BOX)); })
        .ThenDo([this] {
            RECT rect{};
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            ::GetComboBoxInfo(Item(IDC_NAME_BOX), &info);
            ::GetWindowRect(info.hwndItem, &rect);
            ClickAt({rect.right - 4, (rect.top + rect.bottom) / 2});  // after the text's end
        })
        .Then([this] { return FocusIn(Item(IDC_NAME_BOX)); })
        .ThenDo([] { TypeText(L"а"); })
        .Then([this] { return TextOf(Item(IDC_NAME_BOX)) != L"Петров"; })
        .ThenDo([this] {
            EXPECT_EQ(TextOf(Item(IDC_NAME_BOX)), L"Петрова");
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The About box opened from the name box and closed again: the focus comes
// back to the box, and typing replaces its "*".
TEST_F(CriteriaTypingTest, TypingAfterTheAboutBoxReplacesTheWildcard)
{
    WhenShown()
        .ThenDo([this] { ClickAt(EditMiddle(Item(IDC_NAME_BOX))); })
        .Then([this] { return FocusIn(Item(IDC_NAME_BOX)); })
        .ThenDo([this] { dialog->PostMessage(WM_SYSCOMMAND, IDM_ABOUTBOX); })
        .Then([] { return FindAboutBox() != nullptr && ::GetForegroundWindow() == FindAboutBox(); })
        .ThenDo([] { PressKey(VK_ESCAPE); })
        .Then([this] {
            return !FindAboutBox() && ::GetForegroundWindow() == dialog->GetSafeHwnd() && FocusIn(Item(IDC_NAME_BOX)) &&
                   EditSelection(Item(IDC_NAME_BOX)) == std::pair{0, 1};
        })
        .ThenDo([] { TypeText(L"8"); })
        .Then([this] { return TextOf(Item(IDC_NAME_BOX)) != L"*"; })
        .ThenDo([this] {
            EXPECT_EQ(TextOf(Item(IDC_NAME_BOX)), L"8");
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// A name longer than the box is wide is kept whole as it is typed, and an
// exact search finds its records.
TEST_F(CriteriaTypingTest, ANameLongerThanTheBoxIsKeptWholeAndFoundExactly)
{
    std::string name;  // the longest of the sample
    for (std::size_t r = 0; r < RecordTable::capacity(); ++r)
        if (const std::string_view text = sample.records.text(TextField::name, r); text.size() > name.size())
            name = text;
    ASSERT_GE(name.size(), 40u);
    SearchCriteria criteria;
    criteria.nameText = name;
    criteria.similar = false;
    const ResultList expected = sample.Search(criteria);
    ASSERT_GT(expected.count, 0);
    const std::wstring wide = Cp1251ToWide(name);

    WhenShown()
        .ThenDo([this] { ClickOn(Item(IDC_SIMILAR)); })
        .Then([this] { return ::IsDlgButtonChecked(*dialog, IDC_SIMILAR) == BST_UNCHECKED; })
        .ThenDo([this] { ClickAt(EditMiddle(Item(IDC_NAME_BOX))); })
        .Then([this] { return FocusIn(Item(IDC_NAME_BOX)); })
        .ThenDo([&] { TypeText(wide); })
        .Then([&] { return TextOf(Item(IDC_NAME_BOX)).size() >= wide.size(); })
        .ThenDo([&] {
            EXPECT_EQ(TextOf(Item(IDC_NAME_BOX)), wide);
            PressKey(VK_RETURN);
        })
        .Then([this] { return RowCount(List()) != static_cast<int>(kRecordCount); })
        .ThenDo([&] {
            ASSERT_EQ(RowCount(List()), expected.count);
            for (int row = 0; row < expected.count; ++row)
                EXPECT_EQ(CellShown(List(), row, 0), wide.substr(0, 259));  // the list's own buffer
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
