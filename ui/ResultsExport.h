#pragma once

#include "directory/Directory.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

// The standard save dialog for a CSV file; empty when the user cancels.
std::wstring AskResultsPath(HWND owner);

// Writes the records, in the order given, as CSV to the file. A file that
// cannot be written gets a box naming it and the system's reason, and
// nothing half-written is left under its name. True when written.
bool SaveResults(const std::wstring& path, DirectoryView directory, std::span<const std::uint16_t> indices);
