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

std::vector<std::pair<int, int>> IconImages(int id)  // (size, bits per pixel) of each image
{
    std::vector<std::pair<int, int>> images;
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_GROUP_ICON);
    if (!resource)
        return images;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    const int count = bytes[4] | bytes[5] << 8;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = bytes + 6 + 14 * i;  // width, height, colours, reserved, planes, bit count, ...
        images.emplace_back(entry[0], entry[6] | entry[7] << 8);
    }
    return images;
}

}  // namespace

TEST(Icons, TheWindowIconAndTheAboutIconHoldTheirImages)
{
    EXPECT_EQ(IconImages(IDR_MAINFRAME), (std::vector<std::pair<int, int>>{{32, 4}, {16, 4}}));
    EXPECT_EQ(IconImages(IDI_ABOUT), (std::vector<std::pair<int, int>>{{32, 4}, {48, 8}}));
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
