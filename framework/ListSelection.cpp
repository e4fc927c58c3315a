/*
 * Reads and changes the selection of a list view through window messages, given only its handle.
 */
#include "framework/ListSelection.h"

#include <commctrl.h>

std::vector<int> SelectedRows(HWND list)
{
    const auto selected = static_cast<int>(::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(selected));
    if (selected > 0 && selected == static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0))) {
        for (int row = 0; row < selected; ++row)  // every row: no walk from one to the next
            rows.push_back(row);
        return rows;
    }
    // The search starts after the given row, so -1 begins at row 0. With rows 2 and 5 selected,
    // row goes -1, 2, 5, then -1 again, which ends the loop.
    for (int row = -1;;) {
        row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0)
            return rows;
        rows.push_back(row);
    }
}

void SelectAllRows(HWND list, bool selected)
{
    // Nothing to clear, so the list is not repainted.
    if (!selected && ::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0)
        return;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = selected ? LVIS_SELECTED : 0;
    // Drawing off meanwhile: a list view may otherwise invalidate each row on its own.
    const bool visible = ::IsWindowVisible(list);
    // Turning redraw back on can make a hidden window visible, so a hidden list skips both steps.
    if (visible)
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    if (visible) {
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, FALSE);
    }
}
