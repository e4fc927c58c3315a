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

    // The dialog the bar belongs to, and its control id. The button itself is
    // made the first time it is shown: until then the dialog holds only its
    // template's controls.
    void Attach(HWND dialog, int id) noexcept;
    void Show(HWND list);
    void Hide();
    bool visible() const noexcept { return button_ && ::IsWindowVisible(button_); }
    // Again below the list, after the layout has placed it.
    void Place(HWND list) const;

    static constexpr const wchar_t* kText = L"Справочник обновлён. Обновить?";

private:
    HWND dialog_ = nullptr;
    int id_ = 0;
    HWND button_ = nullptr;  // a child of the dialog: destroyed with it
};
