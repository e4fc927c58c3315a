#pragma once

#include <windows.h>

// A bar along the bottom of the result list, shown when the folder holds a
// directory newer than the one the window read: a click on it (or Enter or
// Space once it has the focus) reads the new one. The list gives up the
// bar's height while it shows, so that no row hides behind it.
class CPairChangeNotice {
public:
    CPairChangeNotice() = default;
    CPairChangeNotice(const CPairChangeNotice&) = delete;
    CPairChangeNotice& operator=(const CPairChangeNotice&) = delete;

    // A hidden push button of the dialog, in the dialog's font.
    void Create(HWND dialog, int id);
    void Show(HWND list);
    void Hide();
    bool visible() const noexcept { return button_ && ::IsWindowVisible(button_); }
    // Again below the list, after the layout has placed it.
    void Place(HWND list) const;

    static constexpr const wchar_t* kText = L"Справочник обновлён. Обновить?";

private:
    HWND button_ = nullptr;  // a child of the dialog: destroyed with it
};
