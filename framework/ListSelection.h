#pragma once

#include <windows.h>

#include <vector>

// The rows of a list view that are selected, in row order.
std::vector<int> SelectedRows(HWND list);
// Selects every row (or none), and leaves the focus where it is.
void SelectAllRows(HWND list, bool selected = true);
