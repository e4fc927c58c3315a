#pragma once

#include "directory/Directory.h"
#include "directory/SortKeys.h"

#include <windows.h>

// The order the list shows: file order, or sorted by one column either way,
// with the sort arrow on that column's heading.
class CResultsSort {
public:
    // The keys, once per load.
    void MakeKeys(DirectoryView directory) { keys_.make(directory); }

    // A click on a heading: that column ascending, a second click the other
    // way. Sorts the list's rows and shows the arrow.
    void OnHeadingClick(HWND list, int column, DirectoryRef directory);
    // File order again, as a search leaves it: no arrow.
    void Clear(HWND list);

    int column() const noexcept { return column_; }
    bool ascending() const noexcept { return ascending_; }

private:
    void ShowArrow(HWND list) const;

    SortKeys keys_;
    int column_ = -1;
    bool ascending_ = true;
};
