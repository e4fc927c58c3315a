/*
 * Picks a caption and an owner, then shows a modal system box; without a live main window the box
 * has no owner.
 */
#include "framework/MessageBox.h"

#include "framework/ModulePath.h"
#include "framework/WinApp.h"

int AfxMessageBox(LPCWSTR text, UINT type)
{
    CWinApp* app = AfxGetApp();
    const std::wstring caption = app && !app->appName.empty() ? app->appName : ModulePath().stem().wstring();
    HWND owner = nullptr;
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd()))
        owner = ::GetLastActivePopup(main->GetSafeHwnd());
    return ::MessageBoxW(owner, text, caption.c_str(), type);
}
