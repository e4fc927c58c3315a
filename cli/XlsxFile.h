#pragma once

#include "cli/TableFile.h"

#include <filesystem>
#include <string>
#include <string_view>

// Workbooks for spreadsheets, the way out and the way back in. Where the
// build has no workbook libraries (kesto-cli.exe), both say so.

// Whether this build reads and writes xlsx.
bool XlsxAvailable();

// A workbook whose first sheet holds a csv's rows (UTF-8, as dump writes it):
// the numbers of dump's number columns (index, streetIndex, apartment)
// number cells, every other field a text cell, so that a spreadsheet keeps
// leading zeros and slashes and evaluates no formula. The library writes
// only to a file: workFile, beside the workbook's target, which is removed
// again. Empty when made, else the problem.
std::string XlsxFromCsv(std::string_view csv, const char* sheetName, const std::filesystem::path& workFile,
                        std::string& bytes);

// The first sheet of a workbook, each cell as the text it shows; each row's
// line is its row number in the sheet.
TableRows ReadXlsx(std::string_view bytes, std::string_view name);
