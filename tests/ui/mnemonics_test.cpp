// Alt with each mnemonic letter of the window, small and capital: a label's
// letter focuses the box after it, a button's focuses and presses it.
#include "tests/ui/DirectoryWindow.h"

#include "ui/Cp1251Text.h"

#include <cwctype>

namespace {

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool FocusIn(HWND control)
{
    const HWND focus = ::GetFocus();
    return focus && (focus == control || ::GetParent(focus) == control);
}

wchar_t Other(wchar_t letter)
{
    return std::iswupper(letter) ? static_cast<wchar_t>(std::towlower(letter)) : static_cast<wchar_t>(std::towupper(letter));
}

class MnemonicsTest : public DirectoryWindowTest {};

// Every label's letter as written and in the other case: the focus goes to
// its box, whose "*" is selected, so that typing replaces it.
TEST_F(MnemonicsTest, ALabelsLetterFocusesItsBoxInEitherCase)
{
    const struct {
        wchar_t letter;
        int box;
    } labels[] = {{L'Т', IDC_PHONE_BOX}, {L'Ф', IDC_NAME_BOX},     {L'У', IDC_STREET_BOX},
                  {L'Н', IDC_HOUSE_BOX}, {L'К', IDC_BUILDING_BOX}, {L'в', IDC_APARTMENT_BOX}};
    WhenShown();
    for (const auto& label : labels) {
        for (wchar_t letter : {label.letter, Other(label.letter)}) {
            driver.ThenDo([this] { ::SetFocus(Item(IDC_SEARCH)); })
                .ThenDo([letter] { PressAltWith(letter); })
                .Then([this, box = label.box] { return FocusIn(Item(box)); });
        }
        driver.ThenDo([] { TypeText(L"5"); }).Then([this, box = label.box] { return TextOf(Item(box)) == L"5"; });
    }
    driver.ThenDo([] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The check box's and the buttons' letters: each presses its control.
TEST_F(MnemonicsTest, AButtonsLetterPressesItInEitherCase)
{
    const std::string street = sample.streets.names[4];
    SearchCriteria criteria;
    criteria.streetText = street;
    const int hits = sample.Search(criteria).count;
    WhenShown()
        .ThenDo([] { PressAltWith(L'и'); })
        .Then([this] { return ::IsDlgButtonChecked(*dialog, IDC_SIMILAR) == BST_UNCHECKED; })
        .ThenDo([] { PressAltWith(L'И'); })
        .Then([this] { return ::IsDlgButtonChecked(*dialog, IDC_SIMILAR) == BST_CHECKED; })
        .ThenDo([&] {
            EXPECT_TRUE(FocusIn(Item(IDC_SIMILAR)));
            Enter(IDC_STREET_BOX, Cp1251ToWide(street));
            PressAltWith(L'П');
        })
        .Then([&] { return RowCount(List()) == hits; })
        .ThenDo([this] {
            Enter(IDC_STREET_BOX, L"12");
            PressAltWith(L'с');
        })
        .Then([this] { return TextOf(Item(IDC_STREET_BOX)) == L"*"; })
        .ThenDo([&] {
            EXPECT_EQ(RowCount(List()), hits) << "Reset leaves the rows";
            Enter(IDC_STREET_BOX, L"12");
            PressAltWith(L'С');
        })
        .Then([this] { return TextOf(Item(IDC_STREET_BOX)) == L"*"; })
        .ThenDo([] { PressAltWith(L'Ы'); });  // Exit
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
