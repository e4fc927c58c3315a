#pragma once

#include <windows.h>

// A message box with the application's name as caption, owned by the last
// active popup of the main window. Visible topmost windows of this thread
// are sent WM_CLOSE first, so that none covers the box.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);
