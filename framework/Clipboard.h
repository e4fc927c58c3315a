#pragma once

#include <windows.h>

#include <string_view>

// Puts the text on the clipboard as Unicode text, owned by the window.
// FALSE when the clipboard cannot be opened or the memory not had.
BOOL SetClipboardText(HWND owner, std::wstring_view text);
