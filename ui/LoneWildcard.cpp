/*
 * Checks focus and text anew at each call, before selecting.
 */
#include "ui/LoneWildcard.h"

namespace {

bool HasFocus(HWND box)
{
    const HWND focus = ::GetFocus();
    return focus && (focus == box || ::GetParent(focus) == box);
}

}  // namespace

bool HoldsLoneWildcard(HWND box)
{
    // Room for two characters and the null: "*" gives 1, "*5" gives 2 and fails.
    wchar_t text[3] = {};
    return ::GetWindowTextW(box, text, 3) == 1 && text[0] == L'*';
}

void SelectLoneWildcard(HWND box)
{
    if (HasFocus(box) && HoldsLoneWildcard(box))
        ::SendMessageW(box, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}
