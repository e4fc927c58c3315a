#pragma once

#include "cli/CliOptions.h"
#include "cli/CsvReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table file as spreadsheets save it, made rows of UTF-8 fields: a csv
// with a comma, semicolon or tab, in UTF-8 (with or without a byte-order
// mark), UTF-16 with its mark, or Windows-1251, or an xlsx workbook's first
// sheet. Anything else is refused with what it looks like.
struct TableRows {
    std::vector<CsvRow> rows;  // the header first; blank rows at the end dropped
    std::string error;         // one UTF-8 line naming the file; empty when read
};

// encoding: what --encoding said, if anything. Without it, bytes that are
// not UTF-8 are taken for Windows-1251.
TableRows ReadTableFile(std::string_view bytes, std::string_view name, std::optional<TextEncoding> encoding);

// What the bytes look like, when they are evidently not a table that import
// reads: "книга Excel 97–2003 (.xls)" and the like; empty otherwise.
std::string ForeignKind(std::string_view bytes);
