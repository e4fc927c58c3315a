#include "framework/Dialog.h"

#include "framework/DialogMnemonics.h"
#include "framework/HandlerErrors.h"
#include "framework/WinApp.h"

#include <commctrl.h>

namespace {

// The classes of the controls that the templates use.
void RegisterCommonControls() noexcept
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        return ::InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)registered;
}

const DLGTEMPLATE* FindTemplate(UINT id) noexcept
{
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!resource)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(module, resource);
    return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

// Whether the template places the dialog at (0, 0), classic or extended form.
bool PlacedAtOrigin(const DLGTEMPLATE* dialogTemplate) noexcept
{
    const auto* words = reinterpret_cast<const WORD*>(dialogTemplate);
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    const auto* position = reinterpret_cast<const short*>(words + (extended ? 9 : 5));
    return position[0] == 0 && position[1] == 0;
}

// The owner is disabled for the modal run and enabled again however it ends.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner) noexcept
        : owner_(owner && ::IsWindowEnabled(owner) ? owner : nullptr)
    {
        if (owner_)
            ::EnableWindow(owner_, FALSE);
    }
    ~DisabledOwner()
    {
        if (owner_)
            ::EnableWindow(owner_, TRUE);
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

private:
    HWND owner_;
};

}  // namespace

// The dialog manager's procedure: it only hands the window to its object at
// WM_INITDIALOG. From then on the window's messages come to StandardWndProc
// first, and what that leaves unhandled reaches the dialog manager's default.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG || CWnd::FromHandlePermanent(hwnd))
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->SubclassWindow(hwnd);
    return StandardWndProc(hwnd, message, wParam, lParam);
}

const MessageEntry CDialog::messageEntries[] = {
    OnCommandFrom<&CDialog::OnOK>(BN_CLICKED, IDOK),
    OnCommandFrom<&CDialog::OnCancel>(BN_CLICKED, IDCANCEL),
};
const MessageMap CDialog::messageMap{&CWnd::messageMap, messageEntries};

INT_PTR CDialog::DoModal()
{
    const DLGTEMPLATE* dialogTemplate = FindTemplate(templateId_);
    if (!dialogTemplate)
        return -1;
    RegisterCommonControls();

    HWND owner = parent_ ? parent_->GetSafeHwnd() : nullptr;
    if (!owner)
        if (CWnd* main = AfxGetMainWnd(); main && main != this)
            owner = main->GetSafeHwnd();
    if (owner && !::IsWindow(owner))
        owner = nullptr;

    ending_ = false;
    result_ = -1;
    centre_ = PlacedAtOrigin(dialogTemplate);
    {
        DisabledOwner disabled(owner);
        HWND created = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), dialogTemplate, owner,
                                                    &DialogProc, reinterpret_cast<LPARAM>(this));
        if (!created)
            return -1;
        if (!ending_ && !::IsWindowVisible(created))
            ::ShowWindow(created, SW_SHOWNORMAL);  // a template not marked visible

        MSG message;
        while (!ending_ && ::IsWindow(created)) {
            const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got == -1)
                break;
            if (got == 0) {
                ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
                break;
            }
            PumpMessage(message);
        }
        // The owner is enabled again before the window goes, so that it is
        // the one activated next.
    }
    if (GetSafeHwnd())
        DestroyWindow();
    return result_;
}

// Each queued message goes first to the pre-translation of the object of its
// window, then (for the dialog's controls) to the dialog's, then to the
// dialog manager, then is translated and dispatched.
void CDialog::PumpMessage(MSG& message)
{
    try {
        if (CWnd* target = CWnd::FromHandlePermanent(message.hwnd); target && target->PreTranslateMessage(&message))
            return;
        if (HWND dialog = GetSafeHwnd(); dialog && ::IsChild(dialog, message.hwnd) && PreTranslateMessage(&message))
            return;
    } catch (...) {
        ReportCurrentException();
        return;
    }
    if (PressFocusedPushButton(message))
        return;
    if (HandleMnemonic(GetSafeHwnd(), message))
        return;
    if (HWND dialog = GetSafeHwnd(); dialog && ::IsDialogMessageW(dialog, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

// Enter on a focused push button presses that button. The dialog manager
// presses the default button instead where a click did not make the focused
// one the default (Wine), and that would search rather than reset.
bool CDialog::PressFocusedPushButton(const MSG& message)
{
    const HWND dialog = GetSafeHwnd();
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN || !dialog)
        return false;
    const HWND button = message.hwnd;
    if (button != ::GetFocus() || ::GetParent(button) != dialog)
        return false;
    const LRESULT code = ::SendMessageW(button, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return false;
    const int id = ::GetDlgCtrlID(button);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

void CDialog::EndDialog(int result)
{
    result_ = result;
    ending_ = true;
    if (HWND hwnd = GetSafeHwnd())
        ::PostMessageW(hwnd, WM_NULL, 0, 0);  // wake the loop if it waits
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange{this, saveAndValidate};
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(LOWORD(wParam), HIWORD(wParam), lParam);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return CWnd::WindowProc(message, wParam, lParam);
    RECT before{};
    ::GetWindowRect(GetSafeHwnd(), &before);
    BOOL result = FALSE;
    try {
        result = OnInitDialog();
    } catch (...) {
        // An initialisation cut short by an error still opens in its place;
        // the error goes on to be reported where the message was dispatched.
        CentreUnlessMoved(before);
        throw;
    }
    CentreUnlessMoved(before);
    return result;
}

// A template at (0, 0) leaves the place to the framework: centred over the
// owner, or on the screen, unless the initialisation moved it.
void CDialog::CentreUnlessMoved(const RECT& before)
{
    RECT after{};
    if (centre_ && ::GetWindowRect(GetSafeHwnd(), &after) && ::EqualRect(&before, &after))
        CenterWindow();
}
