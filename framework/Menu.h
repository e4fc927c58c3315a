#pragma once

#include <windows.h>

// A pop-up menu built at run time, destroyed with the object. Its commands
// reach the owner window as WM_COMMAND, as those of any menu do.
class CMenu {
public:
    CMenu() noexcept : menu_(::CreatePopupMenu()) {}
    ~CMenu()
    {
        if (menu_)
            ::DestroyMenu(menu_);
    }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU GetSafeHmenu() const noexcept { return menu_; }
    BOOL AppendItem(UINT id, LPCWSTR text, bool checked = false)
    {
        return ::AppendMenuW(menu_, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, text);
    }
    BOOL AppendSeparator() { return ::AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr); }
    // Shows the menu at a screen point until the user chooses or leaves it.
    BOOL TrackPopupMenu(HWND owner, POINT screen) const
    {
        return ::TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner,
                                nullptr);
    }

private:
    HMENU menu_;
};
