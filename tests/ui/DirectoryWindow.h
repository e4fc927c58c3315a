#pragma once

// The search window run modally over the sample directory, driven from
// inside its own loop, for the tests of the results list's behaviour.
#include "tests/ui/DirectoryFixture.h"
#include "tests/framework/ListViewProbe.h"
#include "tests/framework/TestDriver.h"

#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"
#include "framework/WinApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DirectoryWindowTest : public ::testing::Test {
protected:
    const SampleFolder& sample = SampleFolder::Get();
    std::unique_ptr<CDirectoryDlg> dialog = std::make_unique<CDirectoryDlg>();
    TestDriver driver{20, 60000};

    HWND Item(int id) const { return ::GetDlgItem(*dialog, id); }
    HWND List() const { return Item(IDC_RESULT_LIST); }

    // Waits until the window is up, in front and ready for input.
    TestDriver& WhenShown()
    {
        return driver.Then([this] {
            HWND hwnd = dialog->GetSafeHwnd();
            if (!hwnd || !::IsWindowVisible(hwnd) || !::IsWindowEnabled(hwnd))
                return false;
            if (::GetForegroundWindow() != hwnd)
                ::SetForegroundWindow(hwnd);
            return ::GetForegroundWindow() == hwnd;
        });
    }

    INT_PTR Run()
    {
        CurrentFolder here(sample.folder);
        AfxGetApp()->mainWnd = dialog.get();
        driver.Start();
        const INT_PTR result = dialog->DoModal();
        EXPECT_TRUE(driver.Finished()) << "steps left when the window ended";
        return result;
    }

    // The criteria as the user leaves them before pressing Enter.
    void Type(int boxId, const std::wstring& text)
    {
        ::SetFocus(Item(boxId));
        ::SendMessageW(Item(boxId), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        TypeText(text);
    }
    // A box's text set at once, where the typing itself is not what is tested.
    void Enter(int boxId, const std::wstring& text) { ::SetWindowTextW(Item(boxId), text.c_str()); }
    void Search() { ::SendMessageW(*dialog, WM_COMMAND, IDOK, 0); }
    void Command(UINT id) { ::SendMessageW(*dialog, WM_COMMAND, id, 0); }
};
