#pragma once

#include <windows.h>

#include <string>

// What a list view shows, asked for as the list view itself asks: through
// a buffer of the given size (260 is the size the list view uses).
std::wstring CellShown(HWND list, int row, int column, int bufferSize = 260);
int RowCount(HWND list);
