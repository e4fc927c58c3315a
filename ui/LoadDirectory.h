#pragma once

#include <windows.h>

#include "directory/Directory.h"

// Reads test.TTT and UUUU.str from the current directory. A file that cannot
// be opened is reported in a box, the main window is asked to close, and the
// result is FALSE. A damaged file throws ReadError past this function.
BOOL LoadDirectory(DirectoryRef directory);
