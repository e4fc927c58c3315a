#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A csv file as RFC 4180 has it: fields split by a separator (a comma, or the
// semicolon or tab that spreadsheets in other locales write), rows ended by
// CRLF or LF, a field in double quotes may hold separators, quotes (doubled)
// and line breaks. A byte-order mark at the start is skipped; the last row's
// line end is optional. Bytes are kept as they are (no encoding is checked
// here), but for the text mark a writer puts before a field that looks like
// a formula (SpreadsheetText.h), which is taken off.
struct CsvRow {
    std::size_t line = 0;  // of the file, from 1, where the row begins
    std::vector<std::string> fields;
};

struct CsvTable {
    std::vector<CsvRow> rows;
    std::string error;       // UTF-8, empty when the file is sound
    std::size_t errorLine = 0;
};

CsvTable ParseCsv(std::string_view bytes, char separator = ',');

// The separator of a file, found from its first line: whichever of comma,
// semicolon and tab splits it into the most fields outside quotes; a comma
// when none does.
char FindSeparator(std::string_view bytes);
