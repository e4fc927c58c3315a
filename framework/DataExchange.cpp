/*
 * Moves values between a dialog's controls and its members, in the direction saveAndValidate sets.
 */
#include "framework/DataExchange.h"

#include "framework/Wnd.h"

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    HWND item = exchange->dialog->GetDlgItem(id);
    // A repeated exchange finds the control already attached and skips it.
    if (control.GetSafeHwnd() != item)
        control.Attach(item);
}

void DDX_Check(CDataExchange* exchange, int id, BOOL& value)
{
    HWND item = exchange->dialog->GetDlgItem(id);
    // An indeterminate box saves as 0.
    if (exchange->saveAndValidate)
        value = ::SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    else
        ::SendMessageW(item, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DDX_Check(CDataExchange* exchange, int id, bool& value)
{
    // A bool cannot bind to BOOL&, so a copy goes through the overload above.
    BOOL checked = value ? 1 : 0;
    DDX_Check(exchange, id, checked);
    value = checked != 0;
}
