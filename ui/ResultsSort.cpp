/*
 * Sorts the result indices in place and shows the column and direction as an arrow in the list's
 * header. The list's items stay where they are and are only repainted. Clear resets the column,
 * direction and arrow but leaves the order of the indices alone.
 */
#include "ui/ResultsSort.h"

#include "framework/ListSelection.h"

#include <commctrl.h>

#include <algorithm>

void CResultsSort::OnHeadingClick(HWND list, int column, DirectoryRef directory)
{
    ResultList& results = directory.results;
    if (!keys_.made())
        keys_.make(directory);  // a load that ended early made none
    // Compared before column_ is overwritten: clicks on columns 2, 2, 0 sort ascending,
    // descending, ascending.
    ascending_ = column == column_ ? !ascending_ : true;
    column_ = column;
    const auto rows = static_cast<std::size_t>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    // Only as many entries as the list has rows are sorted, and the minimum keeps the span inside
    // the array.
    keys_.sort(std::span<std::uint16_t>(results.entries.data(), std::min(rows, results.entries.size())), column_,
               ascending_);
    SelectAllRows(list, false);  // a selected row would now show another record
    ShowArrow(list);
    ::InvalidateRect(list, nullptr, FALSE);
}

void CResultsSort::Clear(HWND list)
{
    column_ = -1;
    ascending_ = true;
    ShowArrow(list);
}

void CResultsSort::ShowArrow(HWND list) const
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        const int before = item.fmt;
        // Both bits are cleared first so that the previous column loses its arrow; with column_ at
        // -1 no heading gets one.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column_)
            item.fmt |= ascending_ ? HDF_SORTUP : HDF_SORTDOWN;
        if (item.fmt != before)
            ::SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}
