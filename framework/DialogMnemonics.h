#pragma once

#include <windows.h>

// Alt with a letter acts on the dialog's control whose text marks that
// letter with "&", in either letter case, as the dialog manager does: a
// label sends the focus on to the control after it, a button is focused
// and pressed. Done here because the dialog manager under Wine misses a
// Cyrillic capital mnemonic. True when a control took the key.
bool HandleMnemonic(HWND dialog, const MSG& message);
