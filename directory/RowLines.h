#pragma once

#include "directory/Directory.h"

#include <span>
#include <string>

// The given rows of the result list as lines of Windows-1251 text, in the
// order given, joined by CR LF: name TAB phone TAB address, or the phone
// alone. A row that names no loaded record gives an empty line.
enum class RowLineFields { allColumns, phone };
std::string RowLines(DirectoryView directory, std::span<const int> rows, RowLineFields fields);
