// Start-up and shutdown in-process: InitInstance runs the search dialog as
// the main window and returns FALSE when it closes.
#include "tests/framework/TestDriver.h"
#include "tests/ui/DirectoryFixture.h"

#include "app/DirectoryApp.h"
#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"

#include <gtest/gtest.h>

namespace {

CDirectoryApp theApp;

}  // namespace

TEST(Application, RunsTheSearchDialogAsItsMainWindowAndEndsWithIt)
{
    CurrentFolder here(SampleFolder::Get().folder);
    CDirectoryDlg* shown = nullptr;
    int rows = 0;
    TestDriver driver;
    driver
        .Then([&] {
            shown = dynamic_cast<CDirectoryDlg*>(AfxGetMainWnd());
            return shown && shown->GetSafeHwnd() && GetForegroundWindow() == shown->GetSafeHwnd();
        })
        .ThenDo([&] {
            rows = static_cast<int>(SendMessageW(GetDlgItem(*shown, IDC_RESULT_LIST), LVM_GETITEMCOUNT, 0, 0));
            PressKey(VK_ESCAPE);
        });
    driver.Start();
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(rows, 27135);
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the main window setting goes with the window";
}

// This test binary runs with /nosplash on its command line.
TEST(Application, TheCommandLineTurnsTheSplashOff)
{
    CCommandLineInfo info;
    theApp.ParseCommandLine(info);
    EXPECT_FALSE(info.showSplash);
}

TEST(Application, TheApplicationsNameIsTheExecutablesName)
{
    EXPECT_EQ(theApp.appName, L"app_test");
}
