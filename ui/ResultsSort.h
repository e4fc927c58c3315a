#pragma once

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/SortKeys.h"
#include "directory/StreetTable.h"

#include <windows.h>

// The order the list shows: file order, or sorted by one column either way,
// with the sort arrow on that column's heading.
class CResultsSort {
public:
    // The keys, once per load.
    void MakeKeys(const RecordTable& records, const StreetTable& streets) { keys_.make(records, streets); }

    // A click on a heading: that column ascending, a second click the other
    // way. Sorts the list's rows and shows the arrow.
    void OnHeadingClick(HWND list, int column, ResultList& results, const RecordTable& records,
                        const StreetTable& streets);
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
