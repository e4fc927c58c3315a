// The splash and the search window through a whole run, as the start-up
// drives them: the splash prepared and shown, the dialog loading the sample
// directory, a search, a reset, the splash taken down by a click, the
// window closed. Every bitmap, palette and region the program made is gone
// once its owner is: the splash's when the splash has deleted itself, and
// everything when the dialog is gone too.
#include "tests/framework/TestDriver.h"
#include "tests/robustness/GdiCreations.h"

#include "framework/WinApp.h"
#include "splash/ShapedSplashWnd.h"
#include "ui/Cp1251Text.h"
#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"

#include "tools/SampleGenerator.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

CWinApp theApp;

namespace {

constexpr UINT kStartupPicture = 136;

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

class GdiLifecycle : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("kesto-gdi-lifecycle-" + std::to_string(GetCurrentProcessId()));
        WriteSampleDirectory(folder);
        saved = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(saved);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder, saved;
};

TEST_F(GdiLifecycle, NothingIsLeftOnceTheSplashAndTheDialogAreGone)
{
    GdiCreations gdi;
    ASSERT_TRUE(gdi.Hooked()) << "no gdi32 import to watch";

    CShapedSplashWnd::PrepareSplash(MAKEINTRESOURCEW(kStartupPicture), CShapedSplashWnd::kAutoKeyColour, nullptr, 0);
    CShapedSplashWnd* splash = CShapedSplashWnd::instance;
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    HWND splashWindow = splash->GetSafeHwnd();
    ASSERT_TRUE(IsWindowVisible(splashWindow));
    // What the splash holds while it shows: the picture's bitmap, its palette, its outline.
    const std::size_t splashMade = gdi.All().size();
    EXPECT_GE(gdi.CountOf(OBJ_BITMAP), 1u);
    EXPECT_GE(gdi.CountOf(OBJ_PAL), 1u);
    EXPECT_GE(gdi.CountOf(OBJ_REGION), 1u);
    EXPECT_FALSE(gdi.StillAlive().empty());

    auto dialog = std::make_unique<CDirectoryDlg>();
    theApp.mainWnd = dialog.get();
    HWND list = nullptr;
    TestDriver driver(20, 60000);
    driver
        .Then([&] {
            HWND hwnd = dialog->GetSafeHwnd();
            return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
        })
        .ThenDo([&] {
            list = GetDlgItem(*dialog, IDC_RESULT_LIST);
            EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 27135);
            // A search for one street, through the Search button.
            SetWindowTextW(GetDlgItem(*dialog, IDC_STREET_BOX), Cp1251ToWide(dialog->directory().streets.names[5]).c_str());
            SendMessageW(*dialog, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(*dialog, IDC_SEARCH)));
            EXPECT_LT(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 27135);
            // The rows are drawn, so every text and address path has run.
            RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            SendMessageW(*dialog, WM_COMMAND, MAKEWPARAM(IDC_RESET, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(*dialog, IDC_RESET)));
            EXPECT_EQ(TextOf(GetDlgItem(*dialog, IDC_STREET_BOX)), L"*");
            // The user's first click takes the splash down.
            ClickOn(splashWindow);
        })
        .Then([&] { return CShapedSplashWnd::instance == nullptr; })
        .ThenDo([&] {
            EXPECT_FALSE(IsWindow(splashWindow));
            // The splash is gone: so is everything it made.
            for (std::size_t i = 0; i < splashMade; ++i) {
                const auto& made = gdi.All()[i];
                EXPECT_EQ(GetObjectType(made.handle), 0u) << "left by the splash: " << made.function;
            }
            RedrawWindow(*dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            SendMessageW(*dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    driver.Start();
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Finished());
    dialog.reset();
    theApp.mainWnd = nullptr;

    EXPECT_EQ(gdi.StillAlive().size(), 0u) << GdiCreations::Describe(gdi.StillAlive()) << "of "
                                           << gdi.All().size() << " made";
}

}  // namespace
