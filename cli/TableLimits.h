#pragma once

#include "directory/SubscriberRecord.h"

#include <cstddef>

// What a table of the directory can need, with room to spare. An input
// beyond one of these is refused where it is met, before memory is spent on
// it, with the limit named.

// A whole table file or the standard input: the csv of the whole directory is about 3.4 MB.
inline constexpr std::size_t kTableFileLimit = std::size_t{64} << 20;
// The header, 27135 records and the blank rows a spreadsheet keeps below a table.
inline constexpr std::size_t kTableRowLimit = kRecordCount + 1 + 1024;
// dump's ten columns and a few of one's own.
inline constexpr std::size_t kTableColumnLimit = 64;
// One field: a text of 65535 letters is 128 KiB in UTF-8.
inline constexpr std::size_t kTableFieldLimit = std::size_t{256} << 10;
// One part of a workbook, inflated: the sheet of the whole directory is about 10 MB.
inline constexpr std::size_t kWorkbookPartLimit = std::size_t{64} << 20;
// The XML trees of one workbook together: about 9 times the sheet of the whole directory.
inline constexpr std::size_t kWorkbookTreeLimit = std::size_t{256} << 20;
// Every cell's text as the rows hold it (a shared string is held once for each cell that shows it).
inline constexpr std::size_t kWorkbookTextLimit = std::size_t{64} << 20;
