#pragma once

#include "cli/CliOptions.h"
#include "cli/TableFile.h"

#include "directory/Directory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The way back from a spreadsheet: test.TTT and UUUU.str built from the
// tables that dump --format csv and dump --streets --format csv write, or
// what a spreadsheet saved of them. Columns are found by their header names,
// others are ignored:
// - streets: index and name; rows in any order, each index once.
// - records: house, houseSuffix, building, apartment, phone, name, and the
//   street by its name (street) or its number (streetIndex); when both are
//   there and disagree, the name decides. index, when there, orders the rows;
//   address, when there, must be what the fields compose, since it is made
//   from them. Texts a spreadsheet evidently converted are refused.
// Texts are written in Windows-1251 with the shortest length prefix.
struct ImportedFiles {
    std::string recordBytes;
    std::string streetBytes;
    std::string error;               // one UTF-8 line naming the file, line and column; empty when all is valid
    std::vector<std::string> notes;  // what the user should know of a valid import, UTF-8 lines
};

struct ImportSource {
    std::string_view bytes;
    std::string_view name;  // the file as the messages name it
};

struct ImportSettings {
    std::optional<TextEncoding> encoding;  // what --encoding said
    const Directory* against = nullptr;    // the directory the tables came from, when known
    std::string_view againstName;          // its folder, for messages
};

ImportedFiles ImportDirectory(ImportSource records, ImportSource streets, const ImportSettings& settings);
