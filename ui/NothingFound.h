#pragma once

#include <windows.h>

// «Ничего не найдено», centred in the rows' part of an empty list view; a
// suggestion, when there is one, on the line below it.
#include <string>

void DrawNothingFound(HWND list, HDC dc, const std::wstring& suggestion = {});
