#pragma once

#include <windows.h>

#include "directory/Directory.h"
#include "directory/ReadError.h"

// Reads test.TTT and UUUU.str from the current directory. A file that cannot
// be opened is reported in a box, the main window is asked to close, and the
// result is false. A damaged file throws ReadError past this function.
bool LoadDirectory(DirectoryRef directory);

// After test.TTT broke off, UUUU.str is still read from the current
// directory, so that the window can offer the streets and name them in the
// addresses of the records read whole. Damage to it as well keeps the names
// read before it; the first error is the one reported.
void ReadStreetsAfterDamagedRecords(const ReadError& error, StreetTable& streets);
