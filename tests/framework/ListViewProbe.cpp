/*
 * Asks a list view for cell text and its row count by synchronous messages.
 */
#include "tests/framework/ListViewProbe.h"

#include <commctrl.h>

std::wstring CellShown(HWND list, int row, int column, int bufferSize)
{
    std::wstring buffer(static_cast<std::size_t>(bufferSize), L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = bufferSize;
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // The control may repoint pszText at storage of its own, so the item is read, not buffer.
    return std::wstring(item.pszText, static_cast<std::size_t>(length));
}

int RowCount(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}
