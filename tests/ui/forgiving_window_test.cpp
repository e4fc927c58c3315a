// «Нечёткий поиск» as a user meets it: the option on both menus, off at
// start; with it on, a ranked search through real typing in the name, phone,
// street and house boxes; with it off, the line offered below «Ничего не
// найдено» and its search by Enter and by a double click.
#include "tests/ui/DirectoryWindow.h"

#include "ui/ReadableColour.h"

#include "ui/Cp1251Text.h"
#include "ui/ResultsCommands.h"

#include "directory/Cp1251.h"
#include "directory/KeyboardLayout.h"
#include "directory/RowText.h"

#include <commctrl.h>

#include <map>

namespace {

bool Checked(HMENU menu, UINT id)
{
    return (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The pixels of a window's client area that are not its background: the
// text drawn there. Painted first, so that what is counted is what is shown.
int InkIn(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT client{};
    ::GetClientRect(window, &client);
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    int ink = 0;
    HDC dc = ::GetDC(window);
    for (int y = 0; y < client.bottom; y += 1)
        for (int x = 0; x < client.right; x += 1)
            ink += ::GetPixel(dc, x, y) != background;
    ::ReleaseDC(window, dc);
    return ink;
}

// The strongest contrast any pixel of the window's client area has with its
// background: that of the text's own colour, where the text is drawn.
double StrongestInk(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT client{};
    ::GetClientRect(window, &client);
    const COLORREF background = ::GetSysColor(COLOR_WINDOW);
    double strongest = 1;
    HDC dc = ::GetDC(window);
    for (int y = 0; y < client.bottom; y += 1)
        for (int x = 0; x < client.right; x += 1)
            if (const COLORREF pixel = ::GetPixel(dc, x, y); pixel != background && pixel != CLR_INVALID)
                strongest = std::max(strongest, ContrastRatio(pixel, background));
    ::ReleaseDC(window, dc);
    return strongest;
}

POINT Middle(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class ForgivingWindowTest : public DirectoryWindowTest {
protected:
    // A person whose full name no other record has, with a six-digit phone
    // and a house with a letter after its number.
    std::size_t UniquePerson() const
    {
        std::map<std::string_view, int> names;
        for (std::size_t r = 0; r < kRecordCount; ++r)
            ++names[sample.records.text(TextField::name, r)];
        for (std::size_t r = 100; r < kRecordCount; ++r) {
            const std::string_view name = sample.records.text(TextField::name, r);
            if (names[name] == 1 && std::count(name.begin(), name.end(), ' ') == 2 &&
                sample.records.text(TextField::phone, r).size() == 6 &&
                sample.records.text(TextField::houseSuffix, r).size() == 1 && sample.records.streetIndex(r) < 91)
                return r;
        }
        return kRecordCount;
    }
    std::wstring Name(std::size_t r) const { return Cp1251ToWide(sample.records.text(TextField::name, r)); }
    // Types into a box as a user does and presses Enter there.
    void TypeAndEnter(int box, const std::wstring& text)
    {
        Type(box, text);
        PressKey(VK_RETURN);
    }
    void Reset() { Command(IDC_RESET); }
    std::wstring BoxText(int box) const
    {
        wchar_t text[256] = {};
        ::GetWindowTextW(Item(box), text, 256);
        return text;
    }
};

TEST_F(ForgivingWindowTest, TheOptionIsOnBothMenusAndOffAtStart)
{
    WhenShown().ThenDo([&] {
        HMENU systemMenu = ::GetSystemMenu(*dialog, FALSE);
        wchar_t text[64] = {};
        ::GetMenuStringW(systemMenu, IDM_FORGIVING, text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(text, L"Нечёткий поиск");
        EXPECT_FALSE(Checked(systemMenu, IDM_FORGIVING));
        EXPECT_FALSE(dialog->options.forgiving);
        ::SendMessageW(*dialog, WM_SYSCOMMAND, IDM_FORGIVING, 0);
        EXPECT_TRUE(Checked(systemMenu, IDM_FORGIVING));
        EXPECT_TRUE(dialog->options.forgiving);
        Command(IDM_FORGIVING);  // from the list's menu
        EXPECT_FALSE(Checked(systemMenu, IDM_FORGIVING));
        EXPECT_FALSE(dialog->options.forgiving);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(ForgivingWindowTest, ARankedSearchThroughTypingInEachBox)
{
    const std::size_t r = UniquePerson();
    ASSERT_LT(r, kRecordCount);
    const std::string name(sample.records.text(TextField::name, r));
    const std::string phone(sample.records.text(TextField::phone, r));
    const std::string street(sample.streets.names[sample.records.streetIndex(r)]);
    const std::string house =
        std::string(sample.records.text(TextField::house, r)) + std::string(sample.records.text(TextField::houseSuffix, r));
    const std::wstring address = Cp1251ToWide(street) + L"  д." + Cp1251ToWide(house);
    const std::wstring typedPhone = Cp1251ToWide(phone.substr(0, 2) + "-" + phone.substr(2, 2) + "-" + phone.substr(4));
    const auto firstRow = [&](int column) { return RowCount(List()) > 0 ? CellShown(List(), 0, column) : L""; };

    WhenShown()
        .ThenDo([&] { ::SendMessageW(*dialog, WM_SYSCOMMAND, IDM_FORGIVING, 0); })
        // The whole name in the Latin layout, as typed with the wrong keyboard on.
        .ThenDo([&] { TypeAndEnter(IDC_NAME_BOX, Cp1251ToWide(CyrillicKeysToLatin(name))); })
        .Then([&] { return RowCount(List()) != static_cast<int>(kRecordCount); })
        .ThenDo([&] { EXPECT_EQ(firstRow(0), Name(r)); })
        // The phone with separators.
        .ThenDo([&] {
            Reset();
            TypeAndEnter(IDC_PHONE_BOX, typedPhone);
        })
        .Then([&] { return firstRow(1) == Cp1251ToWide(phone); })
        .ThenDo([&] { EXPECT_EQ(firstRow(0), Name(r)); })
        // The street in the Latin layout, the house with its letter.
        .ThenDo([&] {
            Reset();
            Type(IDC_STREET_BOX, Cp1251ToWide(CyrillicKeysToLatin(street)));
        })
        .Then([&] { return BoxText(IDC_STREET_BOX) == Cp1251ToWide(CyrillicKeysToLatin(street)); })
        .ThenDo([&] { TypeAndEnter(IDC_HOUSE_BOX, Cp1251ToWide(house)); })
        .Then([&] { return firstRow(2).starts_with(address); })
        .ThenDo([&] {
            for (int row = 0; row < RowCount(List()); ++row)
                EXPECT_TRUE(CellShown(List(), row, 2).starts_with(address))
                    << "row " << row << ": " << Cp1251ToUtf8(*WideToCp1251(CellShown(List(), row, 2)));
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(ForgivingWindowTest, AStrictSearchThatFindsNothingOffersTheNearestRecord)
{
    const std::size_t r = UniquePerson();
    ASSERT_LT(r, kRecordCount);
    std::wstring typo = Name(r);
    typo.erase(2, 1);  // a letter of the surname lost
    const auto offered = [&] { return RowCount(List()) == 0 && dialog->suggestion.has_value(); };
    const auto found = [&] { return RowCount(List()) > 0 && CellShown(List(), 0, 0) == Name(r); };
    int withOffer = 0;

    WhenShown()
        .ThenDo([&] { TypeAndEnter(IDC_NAME_BOX, typo); })
        .Then(offered)
        .ThenDo([&] {
            EXPECT_EQ(*dialog->suggestion, r);
            ClickOn(List());
        })
        .Then([&] { return ::GetFocus() == List(); })
        .ThenDo([&] { PressKey(VK_RETURN); })  // Enter on the offer searches it
        .Then(found)
        .ThenDo([&] {
            EXPECT_FALSE(dialog->suggestion.has_value());
            TypeAndEnter(IDC_NAME_BOX, typo);
        })
        .Then(offered)
        .ThenDo([&] {
            withOffer = InkIn(List());
            EXPECT_GE(StrongestInk(List()), kReadableContrast) << "the offer can be read on the list";
            DoubleClickAt(Middle(List()));  // and so does a double click
        })
        .Then(found)
        // A name nothing resembles: the verdict alone, one line less ink.
        .ThenDo([&] { TypeAndEnter(IDC_NAME_BOX, L"Щъщъщъщъщъ"); })
        .Then([&] { return RowCount(List()) == 0 && !dialog->suggestion; })
        .ThenDo([&] {
            const int verdictOnly = InkIn(List());
            EXPECT_GT(verdictOnly, 0) << "«Ничего не найдено» is drawn";
            EXPECT_GE(StrongestInk(List()), kReadableContrast) << "and can be read";
            EXPECT_GT(withOffer, verdictOnly + 50) << "the offer is drawn below it";
            PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(Run(), IDCANCEL);
}

// The theme's colour where it stands out; else darkened (or lightened on a
// dark background) until it does, and no further.
TEST(ReadableColourTest, KeepsAReadableColourAndDarkensAFaintOne)
{
    struct Case {
        COLORREF wanted, background;
        bool kept;
    };
    const Case cases[] = {
        {RGB(0, 0, 255), RGB(255, 255, 255), true},      // a blue link on white: 8.6:1
        {RGB(224, 224, 224), RGB(255, 255, 255), false},  // Wine's COLOR_HOTLIGHT on white: 1.3:1
        {RGB(166, 166, 166), RGB(255, 255, 255), false},  // the grey «Ничего не найдено» was drawn in
        {RGB(0, 0, 128), RGB(0, 0, 0), false},            // dark blue on a dark theme: lighter
        {RGB(255, 255, 255), RGB(255, 255, 255), false},  // no contrast at all
    };
    for (const Case& c : cases) {
        const COLORREF got = ReadableColour(c.wanted, c.background);
        EXPECT_GE(ContrastRatio(got, c.background), kReadableContrast);
        EXPECT_EQ(got == c.wanted, c.kept) << std::hex << c.wanted;
        if (!c.kept) {  // only as far as it must go, not all the way to black or white
            EXPECT_LT(ContrastRatio(got, c.background), kReadableContrast + 3) << std::hex << c.wanted;
        }
    }
}

}  // namespace
