#pragma once

#include <windows.h>

// A message box with the application's name as caption, owned by the last
// active popup of the main window.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);
