#pragma once

#include <windows.h>

// «Ничего не найдено», centred in the rows' part of an empty list view.
void DrawNothingFound(HWND list, HDC dc);
