#include "ui/PairChangeNotice.h"

namespace {

constexpr int kBarHeightDialogUnits = 14;  // a push button's height in the dialog's template

}  // namespace

void CPairChangeNotice::Attach(HWND dialog, int id) noexcept
{
    dialog_ = dialog;
    id_ = id;
}

void CPairChangeNotice::Show(HWND list)
{
    if (!button_ && dialog_) {
        button_ = ::CreateWindowExW(0, L"BUTTON", kText, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, dialog_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), ::GetModuleHandleW(nullptr),
                                    nullptr);
        if (button_)
            ::SendMessageW(button_, WM_SETFONT, ::SendMessageW(dialog_, WM_GETFONT, 0, 0), FALSE);
    }
    if (!button_ || visible())
        return;
    Place(list);
    ::ShowWindow(button_, SW_SHOWNA);  // the focus stays where the user has it
}

void CPairChangeNotice::Hide()
{
    if (button_)
        ::ShowWindow(button_, SW_HIDE);
}

void CPairChangeNotice::Place(HWND list) const
{
    if (!button_)
        return;
    const HWND dialog = ::GetParent(button_);
    RECT bar{0, 0, 0, kBarHeightDialogUnits};
    ::MapDialogRect(dialog, &bar);
    RECT place{};
    ::GetWindowRect(list, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    const int height = bar.bottom;
    ::SetWindowPos(list, nullptr, 0, 0, place.right - place.left, place.bottom - place.top - height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(button_, HWND_TOP, place.left, place.bottom - height, place.right - place.left, height,
                   SWP_NOACTIVATE);
}
