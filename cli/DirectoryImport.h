#pragma once

#include <string>
#include <string_view>

// The way back from a spreadsheet: test.TTT and UUUU.str built from the csv
// files that dump --format csv and dump --streets --format csv write.
// Columns are found by their header names (streetIndex, house, houseSuffix,
// building, apartment, phone, name; index, name), others are ignored; texts
// are UTF-8 and are written in Windows-1251 with the shortest length prefix.
struct ImportedFiles {
    std::string recordBytes;
    std::string streetBytes;
    std::string error;  // one UTF-8 line naming the file, line and column; empty when all is valid
};

// recordsName, streetsName: the files as the messages name them.
ImportedFiles ImportDirectory(std::string_view recordsCsv, std::string_view recordsName, std::string_view streetsCsv,
                              std::string_view streetsName);
