#include "framework/MessageBox.h"

#include "framework/ModulePath.h"
#include "framework/WinApp.h"

namespace {

// A topmost window of ours, such as the start-up picture, would cover the box
// and, holding the mouse, keep it from being answered: each is asked to close
// before any box shows.
void CloseTopmostWindowsAbove(HWND owner)
{
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM ownerHandle) -> BOOL {
            const bool topmost = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            if (topmost && ::IsWindowVisible(window) && window != reinterpret_cast<HWND>(ownerHandle))
                ::SendMessageW(window, WM_CLOSE, 0, 0);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(owner));
}

}  // namespace

int AfxMessageBox(LPCWSTR text, UINT type)
{
    CWinApp* app = AfxGetApp();
    const std::wstring caption = app && !app->appName.empty() ? app->appName : ModulePath().stem().wstring();
    HWND owner = nullptr;
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd()))
        owner = ::GetLastActivePopup(main->GetSafeHwnd());
    CloseTopmostWindowsAbove(owner);
    return ::MessageBoxW(owner, text, caption.c_str(), type);
}
