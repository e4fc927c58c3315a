#pragma once

#include <windows.h>

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/StreetTable.h"

// Reads test.TTT and UUUU.str from the current directory. A file that cannot
// be opened is reported in a box, the main window is asked to close, and the
// result is FALSE. A damaged file throws ReadError past this function.
BOOL LoadDirectory(RecordTable& records, StreetTable& streets, ResultList& results);
