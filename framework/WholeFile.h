#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Writes the bytes as the whole file, so that nothing half-written is ever
// left under its name: into a new file beside it, which then replaces it.
// ERROR_SUCCESS, or the system's error code (the file then is as it was).
DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes);

// The system's wording of an error code, without the line end.
std::wstring SystemErrorText(DWORD error);
