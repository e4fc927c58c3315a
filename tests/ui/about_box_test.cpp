// The About item of the search dialog's system menu, the box it opens, and
// the icons the resources carry.
#include "tests/framework/TestDriver.h"
#include "tests/ui/DirectoryFixture.h"

#include "framework/WinApp.h"
#include "ui/AboutBox.h"
#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND FindAboutBox()
{
    HWND found = FindWindowW(L"#32770", L"About Kesto");
    return found && IsWindowVisible(found) ? found : nullptr;
}

// (size, bits per pixel) of each image, as the icon's directory lists them; 0 there means 256.
std::vector<std::pair<int, int>> IconImages(int id)
{
    std::vector<std::pair<int, int>> images;
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_GROUP_ICON);
    if (!resource)
        return images;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    const int count = bytes[4] | bytes[5] << 8;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = bytes + 6 + 14 * i;  // width, height, colours, reserved, planes, bit count, ...
        images.emplace_back(entry[0] ? entry[0] : 256, entry[6] | entry[7] << 8);
    }
    return images;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A static text's or check box's text on one line in the control's own font,
// in pixels, as the control would draw it.
int TextWidth(HWND control)
{
    HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const bool noPrefix = ClassOf(control) == L"Static" && (GetWindowLongPtrW(control, GWL_STYLE) & SS_NOPREFIX);
    RECT rect{};
    const std::wstring text = TextOf(control);
    DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | (noPrefix ? DT_NOPREFIX : 0));
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return rect.right - rect.left;
}

// The controls of a classic (not extended) dialog template as stored: style,
// position and size in dialog units, and the class when given by ordinal.
struct TemplateItem {
    DWORD style;
    short x, y, cx, cy;
    std::wstring className;  // the ordinal 0x82 read as its name, Static
};

std::vector<TemplateItem> ClassicTemplateItems(int id)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_DIALOG);
    const auto* words = static_cast<const WORD*>(LockResource(LoadResource(nullptr, resource)));
    const auto skipText = [](const WORD*& p) {  // a name, an ordinal or nothing
        if (*p == 0xFFFF)
            p += 2;
        else
            while (*p++ != 0) {
            }
    };
    const auto* header = reinterpret_cast<const DLGTEMPLATE*>(words);
    const WORD* p = words + 9;
    skipText(p);  // menu
    skipText(p);  // class
    skipText(p);  // title
    if (header->style & DS_SETFONT) {
        ++p;  // point size
        skipText(p);
    }
    std::vector<TemplateItem> items;
    for (int i = 0; i < header->cdit; ++i) {
        p = reinterpret_cast<const WORD*>((reinterpret_cast<UINT_PTR>(p) + 3) & ~UINT_PTR{3});
        const auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
        p += 9;
        std::wstring className = p[0] == 0xFFFF ? (p[1] == 0x82 ? L"Static" : L"#" + std::to_wstring(p[1]))
                                                : std::wstring(reinterpret_cast<const wchar_t*>(p));
        skipText(p);  // class
        skipText(p);  // text
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p + 1) + *p);  // creation data
        items.push_back({item->style, item->x, item->y, item->cx, item->cy, className});
    }
    return items;
}

}  // namespace

// The About box's icon control keeps the place and size of its table.
TEST(TemplateTexts, TheAboutIconIsAStaticIconOfTwentyOneByTwentyUnits)
{
    const auto items = ClassicTemplateItems(IDD_ABOUTBOX);
    ASSERT_EQ(items.size(), 5u);
    const TemplateItem& icon = items[3];
    EXPECT_EQ(_wcsicmp(icon.className.c_str(), L"Static"), 0) << icon.className;  // class names ignore case
    EXPECT_EQ(icon.style & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
    EXPECT_EQ(icon.style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ((std::vector<short>{icon.x, icon.y, icon.cx, icon.cy}), (std::vector<short>{27, 16, 21, 20}));
}

// Each text of the two templates fits its control in the dialog's font: none
// is cut or wrapped. A check box's text shares its control with the box glyph.
TEST(TemplateTexts, EveryStaticTextAndCheckBoxFitsItsControl)
{
    int measured = 0;
    for (int templateId : {IDD_ABOUTBOX, IDD_DIRECTORY_DIALOG}) {
        HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr,
                                         &PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr) << templateId;
        for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
            const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
            const bool checkBox = ClassOf(control) == L"Button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
            const bool text = ClassOf(control) == L"Static" && (style & SS_TYPEMASK) <= SS_RIGHT;
            if (!checkBox && !text)
                continue;
            RECT client{};
            GetClientRect(control, &client);
            const int room = client.right - (checkBox ? GetSystemMetrics(SM_CXMENUCHECK) + 2 : 0);
            EXPECT_LE(TextWidth(control), room) << "template " << templateId << ": «" << TextOf(control) << "»";
            ++measured;
        }
        DestroyWindow(dialog);
    }
    EXPECT_EQ(measured, 3 + 7);  // the About box's three texts; the search dialog's six labels and check box
}

// The 16-colour pictures first, then one in true colour at every size that
// the display scales from 100 to 200 % ask for, and the 256-pixel tile.
TEST(Icons, TheWindowIconAndTheAboutIconHoldTheirImages)
{
    std::vector<std::pair<int, int>> trueColour;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256})
        trueColour.emplace_back(size, 32);
    auto withPalettePictures = [&](std::vector<std::pair<int, int>> images) {
        images.insert(images.end(), trueColour.begin(), trueColour.end());
        return images;
    };
    EXPECT_EQ(IconImages(IDR_MAINFRAME), withPalettePictures({{32, 4}, {16, 4}}));
    EXPECT_EQ(IconImages(IDI_ABOUT), withPalettePictures({{32, 4}, {48, 8}}));
}

// Windows picks the image nearest the size it asks for: at each size it finds one of that size.
TEST(Icons, EverySizeFindsAnImageOfItsOwn)
{
    for (int id : {IDR_MAINFRAME, IDI_ABOUT}) {
        HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_GROUP_ICON);
        ASSERT_NE(group, nullptr);
        auto* directory = static_cast<BYTE*>(LockResource(LoadResource(nullptr, group)));
        for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
            const int imageId = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
            HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(imageId), RT_ICON);
            ASSERT_NE(image, nullptr) << "icon " << id << " at " << size;
            const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, image)));
            const bool isPng = SizeofResource(nullptr, image) > 24 && bytes[0] == 0x89 && bytes[1] == 'P';
            // A PNG's width stands big-endian at byte 16; a bitmap's little-endian at byte 4.
            const int width = isPng ? bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19]
                                    : bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
            EXPECT_EQ(width, size) << "icon " << id;
        }
    }
}

TEST(AboutBox, TheSystemMenuEndsWithTheAboutItemThatOpensTheBox)
{
    enum class Close { okButton, enter, escape, closeBox };
    CurrentFolder here(SampleFolder::Get().folder);
    auto dialog = std::make_unique<CDirectoryDlg>();
    AfxGetApp()->mainWnd = dialog.get();
    TestDriver driver(20, 60000);
    driver.Then([&] { return dialog->GetSafeHwnd() && GetForegroundWindow() == dialog->GetSafeHwnd(); })
        .ThenDo([&] {
            HMENU menu = GetSystemMenu(*dialog, FALSE);
            const int count = GetMenuItemCount(menu);
            ASSERT_GE(count, 2);
            EXPECT_EQ(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
            EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
            wchar_t text[64] = {};
            GetMenuStringW(menu, count - 1, text, 64, MF_BYPOSITION);
            EXPECT_EQ(std::wstring(text), L"&About Kesto...");
        });
    for (Close close : {Close::okButton, Close::enter, Close::escape, Close::closeBox}) {
        driver.ThenDo([&] { dialog->PostMessage(WM_SYSCOMMAND, IDM_ABOUTBOX); })
            .Then([&] { return FindAboutBox() && GetForegroundWindow() == FindAboutBox(); })
            .ThenDo([&, close] {
                HWND about = FindAboutBox();
                EXPECT_FALSE(IsWindowEnabled(*dialog)) << "the search dialog takes no input meanwhile";
                std::vector<std::wstring> texts;
                for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                    texts.push_back(TextOf(child));
                ASSERT_EQ(texts.size(), 5u);
                EXPECT_EQ(texts[0], L"Kesto Version 1.0");
                EXPECT_EQ(texts[2], L"OK");
                HWND version = GetWindow(about, GW_CHILD);
                EXPECT_TRUE(GetWindowLongPtrW(version, GWL_STYLE) & SS_NOPREFIX);
                HWND icon = GetDlgItem(about, IDOK);
                icon = GetWindow(icon, GW_HWNDNEXT);
                EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0);
                switch (close) {
                case Close::okButton: ClickOn(GetDlgItem(about, IDOK)); break;
                case Close::enter: PressKey(VK_RETURN); break;
                case Close::escape: PressKey(VK_ESCAPE); break;
                case Close::closeBox: PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0); break;
                }
            })
            .Then([&] { return !FindAboutBox() && IsWindowEnabled(*dialog); })
            .ThenDo([&] {
                EXPECT_TRUE(IsWindowVisible(*dialog));
                EXPECT_EQ(SendMessageW(GetDlgItem(*dialog, IDC_RESULT_LIST), LVM_GETITEMCOUNT, 0, 0), 27135);
            });
    }
    driver.Then([&] { return GetForegroundWindow() == dialog->GetSafeHwnd(); }).ThenDo([] { PressKey(VK_ESCAPE); });
    driver.Start();
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Finished());
}
