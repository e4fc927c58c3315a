#pragma once

#include "cli/TableFile.h"

#include <filesystem>
#include <string>
#include <string_view>

// The workbook code itself, over libzip, pugixml and libxlsxwriter. Only
// the workbook module (kesto-xlsx.so, XlsxModule.cpp) and the fuzz target
// that reaches it link it: kesto-cli loads the module when a workbook is
// read or written (XlsxFile.h), so that no other command pays for the
// libraries.

// The first sheet of a workbook, each cell as the text it shows; each row's
// line is its row number in the sheet.
TableRows ReadWorkbook(std::string_view bytes, std::string_view name);

// A workbook whose first sheet holds a csv's rows (UTF-8, as dump writes
// it); workFile is where the library writes it, removed again. Empty when
// made, else the problem.
std::string WorkbookFromCsv(std::string_view csv, const char* sheetName, const std::filesystem::path& workFile,
                            std::string& bytes);
