#pragma once

#include <windows.h>

// A criteria box that holds the wildcard alone is meant to be typed over:
// its "*" is selected whenever the box has the focus, however the focus
// came (a click, a mnemonic, a return from another window), so that the
// first character typed replaces it.
bool HoldsLoneWildcard(HWND box);
// Selects the box's text when it is the lone wildcard and the box has the
// focus; leaves any other text and caret as they are.
void SelectLoneWildcard(HWND box);
